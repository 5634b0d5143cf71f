/*
 * Checks that a translator gets the file of the first listed language that has one. initTestCase
 * writes two tiny translation files to a temporary directory; each data row then passes a language
 * list to the lookup and reads back from the translator which file was loaded. The lists use
 * hyphens and the file names underscores, so the rows also cover that conversion.
 */
#include "app/TranslationLookup.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

class TestTranslationLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstLanguageWithAFileWins_data();
    void firstLanguageWithAFileWins();

private:
    void writeTranslation(const QString& localeName, const QString& language);

    QTemporaryDir m_directory;
    // Ends with a slash, because file names are appended to it directly.
    QString m_prefix;
};

// A translation file with only a language section, enough for the
// translator to accept it and to tell which file it loaded.
void TestTranslationLookup::writeTranslation(const QString& localeName, const QString& language)
{
    static const char magic[] = {'\x3c', '\xb8', '\x64', '\x18', '\xca', '\xef', '\x9c', '\x95',
                                 '\xcd', '\x21', '\x1c', '\xbf', '\x60', '\xa1', '\xbd', '\xdd'};
    // The size is passed explicitly because the array has no terminating zero.
    QByteArray data(magic, sizeof(magic));
    const QByteArray name = language.toLatin1();
    data.append(char(0xa7));
    data.append(char(0));
    data.append(char(0));
    data.append(char(0));
    // Last of four length bytes, highest first: "de_DE" gives 0, 0, 0, 5. With the other three
    // fixed at zero, a name must stay below 256 bytes.
    data.append(char(name.size()));
    data.append(name);
    QFile file(m_prefix + "Marvok_" + localeName + ".qm");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

void TestTranslationLookup::initTestCase()
{
    QVERIFY(m_directory.isValid());
    m_prefix = m_directory.path() + "/";
    writeTranslation("de_DE", "de_DE");
    writeTranslation("fr_FR", "fr_FR");
}

void TestTranslationLookup::firstLanguageWithAFileWins_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("language");

    QTest::newRow("first has one") << QStringList{"fr-FR", "de-DE"} << true << "fr_FR";
    // There is no file for it-IT, so the search has to go on to the second entry.
    QTest::newRow("second has one") << QStringList{"it-IT", "de-DE"} << true << "de_DE";
    QTest::newRow("none has one") << QStringList{"it-IT", "es-ES"} << false << "";
    QTest::newRow("no languages") << QStringList{} << false << "";
}

void TestTranslationLookup::firstLanguageWithAFileWins()
{
    QFETCH(QStringList, languages);
    QFETCH(bool, found);
    QFETCH(QString, language);

    QTranslator translator;
    QCOMPARE(TranslationLookup::load(translator, languages, m_prefix), found);
    // When nothing was loaded, the translator reports an empty language.
    QCOMPARE(translator.language(), language);
}

MARVOK_TEST_MAIN(TestTranslationLookup)
#include "tst_translationlookup.moc"
