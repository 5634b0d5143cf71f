// scripts/simulated-roaster: the settings it writes build a roaster whose
// DI-145 device reads the simulator it started, and running it again updates
// that roaster without touching the others.

#include "support/TestMain.h"

#include "batch/Batch.h"
#include "roasting/Roaster.h"
#include "roasting/ValueIndicatorModel.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Stands for a roaster the user had already; its entry and name have to survive every run of the
// script.
const QString OtherKey = QStringLiteral("00000000000000000000000000000001");

// The keys of the configured roasters in stored order, which matters: the script is expected to
// append its roaster after those already there.
QStringList machineKeys()
{
    QSettings settings;
    // The script changes the settings from another process, so they are read again before the list
    // is taken.
    settings.sync();
    QStringList keys;
    const int size = settings.beginReadArray(QStringLiteral("machineList"));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        keys.append(settings.value(QStringLiteral("key")).toString());
    }
    settings.endArray();
    return keys;
}

} // namespace

class SimulatedRoasterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsReadTheSimulator();

private:
    int runScript(const QString& command, QString* output = nullptr);

    QTemporaryDir m_dataHome;
};

// Returns the script's exit code, or -1 when it cannot be started, crashes or takes longer than 30
// seconds. The output, if asked for, holds standard output and standard error together.
int SimulatedRoasterTest::runScript(const QString& command, QString* output)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The same temporary directory for every call, so that a later command works with the data
    // directory of the earlier ones.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome.path());
    // The build these tests belong to holds the simulator.
    environment.insert(QStringLiteral("MARVOK_BUILD_DIR"),
                       qEnvironmentVariable("MARVOK_TOOLS_DIR") + "/..");
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(qEnvironmentVariable("MARVOK_SOURCE_DIR") + "/scripts/simulated-roaster",
                 {command});
    if (!script.waitForFinished(30000)) {
        script.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        script.waitForFinished();
        return -1;
    }
    if (output) {
        *output = QString::fromLocal8Bit(script.readAll());
    }
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

void SimulatedRoasterTest::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    QVERIFY(!qEnvironmentVariableIsEmpty("MARVOK_SOURCE_DIR"));
}

// Qt Test calls this even after a failed check, so a simulator started by then does not outlive
// the test. The exit code is ignored, since there may be nothing left to stop.
void SimulatedRoasterTest::cleanupTestCase()
{
    runScript(QStringLiteral("stop"));
}

void SimulatedRoasterTest::settingsReadTheSimulator()
{
    // A roaster configured before, with a name the store must quote.
    {
        // The inner scope matters: the destructor writes the settings out, so the script, a
        // separate process, finds them.
        QSettings settings;
        settings.beginWriteArray(QStringLiteral("machineList"), 1);
        settings.setArrayIndex(0);
        settings.setValue(QStringLiteral("key"), OtherKey);
        settings.endArray();
        settings.setValue(QStringLiteral("machines/%1/name").arg(OtherKey),
                          QStringLiteral("Big, old; \"drum\""));
        settings.setValue(QStringLiteral("currentOperator"), QStringLiteral("Ana"));
    }

    QString output;
    QCOMPARE(runScript(QStringLiteral("start"), &output), 0);
    QVERIFY2(output.contains(QStringLiteral("Simulator running")), qPrintable(output));
    QStringList keys = machineKeys();
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys.first(), OtherKey);
    const QString key = keys.last();
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("machines/%1/name").arg(key)).toString(),
             QStringLiteral("Simulated Roaster"));
    QCOMPARE(settings.value(QStringLiteral("machines/%1/name").arg(OtherKey)).toString(),
             QStringLiteral("Big, old; \"drum\""));
    QCOMPARE(settings.value(QStringLiteral("currentOperator")).toString(), QStringLiteral("Ana"));
    // The launcher offers it first.
    QCOMPARE(settings.value(QStringLiteral("machineSelectionIndex")).toInt(), 1);

    {
        Roaster roaster(key);
        QCOMPARE(roaster.devices().size(), 1);
        QStringList titles;
        // Starts at 1 because the timer comes first among the indicators and has no value to show.
        // Bean is therefore at 1 and Gas at 3.
        for (int i = 1; i < roaster.indicators()->size(); ++i) {
            titles.append(qobject_cast<ValueIndicatorModel*>(roaster.indicators()->at(i))->title());
        }
        QCOMPARE(titles, (QStringList{"Bean", "Environment", "Gas"}));
        QCOMPARE(roaster.controls()->size(), 3);
        QCOMPARE(roaster.ranges()->size(), 1);
        Batch* live = roaster.getLiveBatch();
        QCOMPARE(live->columnName(1), QStringLiteral("Bean Rate"));
        QCOMPARE(live->color(0), QColor(QStringLiteral("#1f4fd1")));
        QCOMPARE(live->columnType(3), Series_Control);

        // The simulator's sample roast reaches the indicators.
        auto* bean = qobject_cast<ValueIndicatorModel*>(roaster.indicators()->at(1));
        auto* gas = qobject_cast<ValueIndicatorModel*>(roaster.indicators()->at(3));
        // Waits for readings to travel from the simulator through the device to the indicator,
        // with more time than the default of QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT(bean->value() > 50, 10000);
        QTRY_COMPARE(gas->value(), 60.0);
    }

    // Again: the same roaster, updated in place, and the running simulator kept.
    settings.setValue(QStringLiteral("machines/%1/stale").arg(key), true);
    // This object stays open, so the marker has to be written out explicitly before the script can
    // see it.
    settings.sync();
    QCOMPARE(runScript(QStringLiteral("start"), &output), 0);
    QVERIFY2(output.contains(QStringLiteral("already running")), qPrintable(output));
    // Two keys, not three: the script has to find its earlier roaster and keep the key.
    QCOMPARE(machineKeys(), (QStringList{OtherKey, key}));
    QSettings reread;
    // The marker is gone, so the roaster's settings are replaced as a whole rather than merged
    // with what was there.
    QVERIFY(!reread.contains(QStringLiteral("machines/%1/stale").arg(key)));
    QCOMPARE(reread.value(QStringLiteral("machines/%1/name").arg(OtherKey)).toString(),
             QStringLiteral("Big, old; \"drum\""));

    QCOMPARE(runScript(QStringLiteral("status")), 0);
    QCOMPARE(runScript(QStringLiteral("stop")), 0);
    // The exit code of status tells the two cases apart: 0 while the simulator runs, 1 once it is
    // stopped.
    QCOMPARE(runScript(QStringLiteral("status")), 1);

    // The simulator alone, for a roaster made in the configuration window.
    QSettings before;
    // Taken before the call, so that any key the command added or removed would show in the
    // comparison. Names are compared, not values.
    const QStringList keysBefore = before.allKeys();
    QCOMPARE(runScript(QStringLiteral("simulator"), &output), 0);
    QVERIFY2(output.contains(QStringLiteral("Simulator running")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("serial port ")), qPrintable(output));
    QSettings after;
    after.sync();
    QCOMPARE(after.allKeys(), keysBefore);
    QCOMPARE(runScript(QStringLiteral("stop")), 0);
}

MARVOK_TEST_MAIN(SimulatedRoasterTest)
#include "tst_simulatedroaster.moc"
