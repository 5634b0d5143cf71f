// Text from the database or the settings is shown as it is, in every
// window that shows it: an operator named like markup stays text, and an
// "&" in an operator's name or a button's text stays an "&" instead of
// marking a shortcut.

#include "app/LaunchWindow.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/RangeTimerDisplay.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "support/ApplicationTestMain.h"
#include "support/RoasterFixture.h"
#include "widgets/ApplicationServices.h"
#include "widgets/OperatorSwitcher.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include <memory>

namespace {

// A label left on Qt's automatic text format would take this for rich text and show a red heading.
const QString Markup = QStringLiteral("<h1 style=\"color:red\">BOSS</h1>");
// In a menu or on a button, a single "&" would vanish and mark the next character as a shortcut.
const QString Ampersand = QStringLiteral("Tom & Jerry");

QStringList texts(const QList<QAction*>& actions)
{
    QStringList all;
    for (const QAction* action : actions) {
        all.append(action->text());
    }
    return all;
}

} // namespace

class PlainTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsShowOutsideTextAsItIs_data();
    void windowsShowOutsideTextAsItIs();

private:
    RoasterFixture m_fixture;
};

void PlainTextTest::initTestCase()
{
    m_fixture.withRange = true;
    m_fixture.write();
    // Set after the fixture's own settings, so that these texts are the ones a Roaster made later
    // for this key finds.
    QSettings settings;
    settings.beginGroup(QStringLiteral("machines/%1").arg(m_fixture.key));
    settings.setValue(QStringLiteral("controls/c1/text"), QStringLiteral("Gas & <b>Air</b>"));
    settings.setValue(QStringLiteral("ranges/r1/name"), QStringLiteral("<i>Dry</i> & brown"));
    ApplicationServices* services = ApplicationServices::instance();
    services->setUserList({Markup, Ampersand});
    // The current operator is the one named like markup, so each window has at least that text to
    // show.
    services->setUserName(Markup);
}

void PlainTextTest::windowsShowOutsideTextAsItIs_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("launcher") << QStringLiteral("launcher");
    QTest::newRow("roasting window") << QStringLiteral("roasting");
    QTest::newRow("batch window") << QStringLiteral("batch");
}

void PlainTextTest::windowsShowOutsideTextAsItIs()
{
    QFETCH(QString, window);
    // Made for each row, though the launcher has no use for it and deletes it at once. The batch
    // window becomes its parent, so both go when the window is destroyed.
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("launcher")) {
        shown = std::make_unique<LaunchWindow>();
        delete roaster;
    } else if (window == QLatin1String("roasting")) {
        shown = std::make_unique<RoastingWindow>(roaster);
    } else {
        auto batchWindow = std::make_unique<NewBatchWindow>();
        batchWindow->setRoaster(roaster);
        roaster->setParent(batchWindow.get());
        shown = std::move(batchWindow);
    }

    // Each label that shows such text, the operator's name among them.
    int outside = 0;
    for (const QLabel* label : shown->findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('<')) || label->text().contains(QLatin1Char('&'))
            || label->objectName() == QLatin1String("message")) {
            ++outside;
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->text()));
        }
    }
    QVERIFY(outside >= 1);

    auto* switcher = shown->findChild<OperatorSwitcher*>();
    QVERIFY(switcher);
    QCOMPARE(switcher->shownName(), Markup);
    // The doubled "&&" is how a menu shows one "&". The markup needs no such change, so it must
    // come back as it was set.
    QCOMPARE(texts(switcher->operatorMenu()->actions()),
             (QStringList{Markup, QStringLiteral("Tom && Jerry")}));

    if (window == QLatin1String("roasting")) {
        QStringList buttons;
        for (const QPushButton* button : shown->findChildren<QPushButton*>()) {
            buttons.append(button->text());
        }
        // The setting holds "Gas & <b>Air</b>"; only the ampersand is doubled for the button.
        QVERIFY2(buttons.contains(QStringLiteral("Gas && <b>Air</b>")),
                 qPrintable(buttons.join(QLatin1Char('|'))));
        // The range timer's text begins with the range's name.
        const QList<RangeTimerDisplay*> ranges = shown->findChildren<RangeTimerDisplay*>();
        QCOMPARE(ranges.size(), 1);
        QCOMPARE(ranges.first()->textFormat(), Qt::PlainText);
        // Here the "&" stays single, unlike on the button. The wait allows for a text set only
        // once the event loop runs, and only its beginning is compared because the timer's own
        // part follows.
        QTRY_VERIFY2(ranges.first()->text().startsWith(QLatin1String("<i>Dry</i> & brown")),
                     qPrintable(ranges.first()->text()));
    }
}

MARVOK_APPLICATION_TEST_MAIN(PlainTextTest)
#include "tst_plaintext.moc"
