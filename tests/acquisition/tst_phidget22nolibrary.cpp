#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Phidget22.h"
#include "acquisition/Phidget22Wrapper.h"
#include "support/ApplicationTestMain.h"
#include "support/MessageCapture.h"
#include "support/Phidget22Simulation.h"

#include <QElapsedTimer>
#include <QSignalSpy>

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

    QElapsedTimer timer;
    timer.start();
    Clock clock(&timer);
    MessageCapture capture;
    Phidget22 device(&clock, QStringLiteral("machines/roaster/devices/none"));
    QCOMPARE(device.channelCount(), 1);
    QVERIFY(device.getChannel(0));
    QSignalSpy readings(device.getChannel(0), &Channel::newData);
    QTest::qWait(300);
    QVERIFY(readings.isEmpty());
    QCOMPARE(capture.messages(), QStringList{"Initializing channel"});
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(Phidget22NoLibraryTest, Phidget22Simulation::pointAtNoLibrary)
#include "tst_phidget22nolibrary.moc"
