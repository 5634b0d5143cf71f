// A roast recorded on the roaster and saved by a batch window: the profile
// stored in the database is, byte for byte, what the roasting window's
// "&Save" writes once the batch has ended, whether the batch window was
// waiting at the start or chose its profile only during or after the batch.

#include "app/Application.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/BatchWindowFixture.h"
#include "support/OfficeFixture.h"
#include "support/RequestWaiter.h"
#include "support/RoastRecording.h"
#include "support/RoasterFixture.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

using namespace BatchWindowFixture;
using OfficeFixture::flushStorage;
using OfficeFixture::storage;

// Qt Test runs init() and cleanup() around every data row, so each of the four rows gets its own
// database, roaster and roasting window. Only m_files lasts for the whole run, and the rows use
// the same saved.xml path in it.
class StoredRoastTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storedProfileIsWhatSaveWritesAfterTheEnd_data();
    void storedProfileIsWhatSaveWritesAfterTheEnd();

private:
    NewBatchWindow* openBatchWindow();

    std::unique_ptr<TestDatabase> m_database;
    // A guarded pointer, since the roaster goes with its window: cleanup() learns from its turning
    // null that the roaster is destroyed.
    QPointer<Roaster> m_roaster;
    QPointer<RoastingWindow> m_roastingWindow;
    QTemporaryDir m_files;
};

void StoredRoastTest::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    QVERIFY2(populate(*m_database), qPrintable(m_database->errorString()));
    // Sent only once the row's database exists and is filled, so that the storage starts over on
    // that one.
    storage()->sendReset();
    RoasterFixture fixture;
    // The same id picks out the stored batch in the test's query.
    fixture.databaseId = MachineId;
    fixture.measurementInterval = 20;
    fixture.withRange = true;
    // Must come before the Roaster is constructed, which is given nothing but the key to these
    // settings.
    fixture.write();
    m_roaster = new Roaster(fixture.key);
    // The window keeps the roaster alive.
    m_roastingWindow = new RoastingWindow(m_roaster);
    m_roastingWindow->show();
}

void StoredRoastTest::cleanup()
{
    // A row that failed midway leaves its batch window open. The list is a copy, so closing
    // windows while walking it is harmless.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<NewBatchWindow*>(widget)) {
            widget->close();
        }
    }
    delete m_roastingWindow.data();
    // Carries out pending deleteLater() calls here instead of leaving them to a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(m_roaster.isNull());
    // Requests still under way need the database, so it is released only after them.
    QVERIFY(flushStorage());
    m_database.reset();
}

NewBatchWindow* StoredRoastTest::openBatchWindow()
{
    NewBatchWindow* window = openWindow(m_roaster);
    chooseItem(window, QStringLiteral("House Blend"));
    return window;
}

void StoredRoastTest::storedProfileIsWhatSaveWritesAfterTheEnd_data()
{
    // "opened" picks the point at which the batch window appears, "profile" is the text of the
    // button clicked in it.
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("profile");

    QTest::newRow("waiting at the start") << "before"
                                          << "No Profile";
    QTest::newRow("during the batch") << "during"
                                      << "No Profile";
    QTest::newRow("after the end") << "after"
                                   << "No Profile";
    QTest::newRow("after the end, with the plan") << "after"
                                                  << "Load Profile";
}

void StoredRoastTest::storedProfileIsWhatSaveWritesAfterTheEnd()
{
    QFETCH(QString, opened);
    QFETCH(QString, profile);

    // Turns null when the window is destroyed after saving, which is what the test waits for
    // below.
    QPointer<NewBatchWindow> window;
    if (opened == QLatin1String("before")) {
        window = openBatchWindow();
        clickButton(window, profile);
    }
    m_roaster->startBatch();
    // Past a whole second, so that the end falls between two.
    QVERIFY(RoastRecording::recordUntil(m_roaster, 1100, 401.5));
    if (opened == QLatin1String("during")) {
        window = openBatchWindow();
        clickButton(window, profile);
    }
    m_roaster->endBatch();
    // Taken before an "after" row opens its window, so a plan loaded there cannot be in these
    // bytes.
    const QByteArray saved = RoastRecording::savedThrough(
        m_roastingWindow, m_files.filePath(QStringLiteral("saved.xml")));
    // Without this, two profiles both lacking the end would compare equal. It also means that an
    // empty result from the query cannot match.
    QVERIFY2(saved.contains(">End</annotation>"), saved.constData());
    if (opened == QLatin1String("after")) {
        window = openBatchWindow();
        clickButton(window, profile);
    }
    QTRY_VERIFY_WITH_TIMEOUT(labelText(window, "message").startsWith(QLatin1String("Batch of ")),
                             20000);
    // Copied now because the window is gone once the save is through, and the query needs it.
    const QString timestamp = window->timestamp();
    QVERIFY(!timestamp.isEmpty());

    setRoastedWeight(window, QStringLiteral("12.5"));
    clickButton(window, QStringLiteral("Save"));
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
    // PostgreSQL arrays count from 1, so files[1] is the first file of the log row with this
    // machine and time.
    const QByteArray stored =
        m_database
            ->value(QStringLiteral("SELECT file FROM files WHERE id = (SELECT files[1] FROM "
                                   "roasting_log WHERE machine = %1 AND time = '%2')")
                        .arg(MachineId)
                        .arg(timestamp))
            .toByteArray();
    QCOMPARE(stored, saved);
    // Shows that the plan really was loaded, and the stored profile is still the recording.
    if (profile == QLatin1String("Load Profile")) {
        QCOMPARE(m_roaster->windowTitle(), QStringLiteral("House Blend plan"));
    }
}

MARVOK_APPLICATION_TEST_MAIN(StoredRoastTest)
#include "tst_storedroast.moc"
