// Batch Details of a batch that the batch window saved through the real
// save request, reached as a person reaches it: from the batch's link in
// the Batch Log.

#include "app/Application.h"
#include "batch/Batch.h"
#include "reports/BatchDetailsReport.h"
#include "reports/BatchLogReport.h"
#include "reports/DateRangeSelector.h"
#include "reports/MarvokReport.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "support/ApplicationTestMain.h"
#include "support/BatchWindowFixture.h"
#include "support/FileDialogAnswer.h"
#include "support/OfficeFixture.h"
#include "support/ReportFixture.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>

#include <memory>

using namespace BatchWindowFixture;
using ReportFixture::fileAction;

namespace {

// Every link in a report view's document.
QStringList links(MarvokReport* view)
{
    // Gives the links in document order, each address once. One link can be split into several
    // fragments and the same address can occur in several cells, so without the duplicate check a
    // single batch could yield more than one entry.
    QStringList found;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isAnchor() && !found.contains(format.anchorHref())) {
                found.append(format.anchorHref());
            }
        }
    }
    return found;
}

} // namespace

// Follows one batch from saving to reuse in a single test. The database, the roaster and the
// object that keeps the roaster alive are set up beforehand and taken down in the opposite order.
class SavedBatchDetailsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void detailsGiveBackTheSavedProfile();

private:
    std::unique_ptr<TestDatabase> m_database;
    // Registered as a user of m_roaster; destroying it is what lets the roaster go at the end.
    std::unique_ptr<QObject> m_roasterUser;
    // Does not own the roaster, but turns null when the roaster is deleted, which
    // cleanupTestCase() waits for.
    QPointer<Roaster> m_roaster;
    QTemporaryDir m_files;
};

void SavedBatchDetailsTest::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(OfficeFixture::connectToNewDatabase(*m_database),
             qPrintable(m_database->errorString()));
    QVERIFY2(populate(*m_database), qPrintable(m_database->errorString()));
    // The settings are written before a Roaster is made for their key.
    writeRoasterSettings();
    m_roaster = new Roaster(QLatin1String(RoasterKey));
    m_roasterUser = std::make_unique<QObject>();
    m_roaster->addUser(m_roasterUser.get());
}

void SavedBatchDetailsTest::cleanupTestCase()
{
    // Windows using the roaster or the database are closed first, then the last registered user is
    // dropped, and the database goes only after the roaster has.
    QVERIFY(OfficeFixture::closeWindows(*m_database));
    m_roasterUser.reset();
    QTRY_VERIFY(m_roaster.isNull());
    m_database.reset();
}

void SavedBatchDetailsTest::detailsGiveBackTheSavedProfile()
{
    // The batch window saves a roast of House Blend.
    auto* batchWindow = new NewBatchWindow;
    batchWindow->setRoaster(m_roaster);
    batchWindow->show();
    QComboBox* chooser = itemChooser(batchWindow);
    // The items are loaded from the database, so none can be chosen until the four entries are
    // there.
    QTRY_COMPARE(chooser->count(), 4);
    QVERIFY(chooseItem(batchWindow, QStringLiteral("House Blend")));
    clickButton(batchWindow, QStringLiteral("No Profile"));
    batchWindow->setTimestamp(QStringLiteral("2026-02-01 09:15:00.250"));
    batchWindow->setBatchData(makeBatch(754321, batchWindow));
    setRoastedWeight(batchWindow, QStringLiteral("12.5"));
    // The batch window is deleted once its save has succeeded, so the pointer turning null marks
    // the end of saving. The raw batchWindow pointer must not be used after the wait.
    QPointer<NewBatchWindow> saving(batchWindow);
    clickButton(batchWindow, QStringLiteral("Save"));
    QTRY_VERIFY_WITH_TIMEOUT(saving.isNull(), 20000);
    // Read directly from the database, past the application, to give the later comparisons an
    // independent source. PostgreSQL arrays start at 1, so files[1] is the first file of the
    // batch.
    const QByteArray stored =
        m_database
            ->value(QStringLiteral("SELECT file FROM files WHERE id = (SELECT files[1] FROM "
                                   "roasting_log WHERE time = '2026-02-01 09:15:00.250')"))
            .toByteArray();
    QVERIFY2(stored.contains("<!DOCTYPE roastlog3.0>"), stored.left(200).constData());

    // Its link in the Batch Log of that day opens its details.
    auto* log = new BatchLogReport;
    log->show();
    log->findChild<DateRangeSelector*>()->setRange(QDate(2026, 2, 1), QDate(2026, 2, 1));
    auto* logView = log->findChild<MarvokReport*>();
    // Comparing the whole list also shows that this day has no other batch, and that the
    // milliseconds of the saved time survive into the link.
    QTRY_COMPARE(links(logView),
                 QStringList{QStringLiteral("marvok:/batchDetails/3/2026-02-01T09:15:00.250")});
    emit logView->anchorClicked(QUrl(links(logView).first()));
    auto* details = OfficeFixture::openWidget<BatchDetailsReport>();
    QVERIFY(details);
    QAction* save = fileAction(details, QStringLiteral("&Save Profile"));
    QTRY_VERIFY(save->isEnabled());
    QVERIFY(details->findChild<MarvokReport*>()->toPlainText().contains(
        QStringLiteral("2026-02-01 09:15:00.250")));

    // "&Save Profile" writes exactly the stored bytes.
    const QString fileName = m_files.filePath(QStringLiteral("saved.xml"));
    answerFileDialog(fileName);
    save->trigger();
    QFile saved(fileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), stored);

    // "Load as Roasting Plan" makes it the running roaster's reference.
    auto* roasting = new RoastingWindow(m_roaster);
    roasting->show();
    // Taken before the profile is loaded and used afterwards, so loading has to fill this same
    // Batch and not put another in its place.
    Batch* reference = m_roaster->getReferenceBatch();
    // With no Bean column beforehand, the values compared below can only come from the loaded
    // profile.
    QVERIFY(!reference->getColumn(QStringLiteral("Bean")));
    details->findChild<QPushButton*>()->click();
    QCOMPARE(m_roaster->windowTitle(), QStringLiteral("2026-02-01 09:15:00.250 House Blend"));
    // The reference holds what the stored document holds (and the roaster's
    // own note column beside it).
    QBuffer document;
    // The data is set before the buffer is opened, since QBuffer ignores setData() while it is
    // open.
    document.setData(stored);
    QVERIFY(document.open(QIODevice::ReadOnly));
    Batch expected;
    expected.loadBatch(&document);
    // Without columns the loop below would check nothing and still pass.
    QVERIFY(expected.columns() > 0);
    QCOMPARE(reference->untranslatedMaxTime(), expected.untranslatedMaxTime());
    for (int column = 0; column < expected.columns(); ++column) {
        int shown = -1;
        for (int index = 0; index < reference->columns(); ++index) {
            // Columns are paired by name because the extra note column can shift their positions.
            // The index stays -1 when the name is absent, which the check after the loop reports.
            shown = reference->columnName(index) == expected.columnName(column) ? index : shown;
        }
        QVERIFY2(shown >= 0, qPrintable(expected.columnName(column)));
        // Samples the start, the middle and nearly the end of the roast, so a profile cut short or
        // shifted in time would differ.
        for (qint64 time : {qint64(0), qint64(1000), qint64(377000), qint64(754000)}) {
            QCOMPARE(reference->untranslatedValue(time, shown),
                     expected.untranslatedValue(time, column));
        }
    }
    // The note column may come before Bean, so Bean is at 0 or 1. Its first reading must be 380, a
    // fixed number that does not depend on loadBatch() having read the expected copy correctly.
    const int bean = reference->columnName(0) == QLatin1String("Bean") ? 0 : 1;
    QCOMPARE(reference->untranslatedValue(0, bean).toDouble(), 380.0);
}

MARVOK_APPLICATION_TEST_MAIN(SavedBatchDetailsTest)
#include "tst_savedbatchdetails.moc"
