#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Phidget22.h"
#include "acquisition/Phidget22Wrapper.h"
#include "support/ApplicationTestMain.h"
#include "support/MessageCapture.h"
#include "support/Phidget22Simulation.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>

namespace {
// What the start-up logged, from any thread; the test library takes the
// log over once the tests run.
QMutex startupMutex;
QStringList startupMessages;

void recordStartup(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker locker(&startupMutex);
    startupMessages.append(message);
}

// Before the application object, which loads the library, exists.
void startWithoutLibrary()
{
    Phidget22Simulation::pointAtNoLibrary();
    qInstallMessageHandler(recordStartup);
}
}

// The application starts without the Phidget22 library, and a Phidget22
// device built then is a channel that never delivers.
class Phidget22NoLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void deviceWithoutLibrary();
};

void Phidget22NoLibraryTest::deviceWithoutLibrary()
{
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    QVERIFY(application->getPhidget22Wrapper());
    QVERIFY(!application->getPhidget22Wrapper()->available());
    {
        QMutexLocker locker(&startupMutex);
        QVERIFY(startupMessages.contains(QStringLiteral("Phidget22 not installed")));
    }

    QElapsedTimer timer;
    timer.start();
    Clock clock(&timer);
    MessageCapture capture;
    Phidget22 device(&clock, QStringLiteral("machines/roaster/devices/none"));
    QCOMPARE(device.channelCount(), 1);
    QVERIFY(device.getChannel(0));
    QSignalSpy readings(device.getChannel(0), &Channel::newData);
    // Readings come only through a sensor's handler, and the device stopped
    // before creating one ("In createTemperatureSensor" would follow): no
    // time waited would show more than that the log does.
    QCOMPARE(capture.messages(), QStringList{"Initializing channel"});
    QCoreApplication::sendPostedEvents();
    QVERIFY(readings.isEmpty());
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(Phidget22NoLibraryTest, startWithoutLibrary)
#include "tst_phidget22nolibrary.moc"
