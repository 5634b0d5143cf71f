// Without the Phidget22 library the channel chooser holds only its empty
// entry and the Phidget22 dialog still stores what is typed.

#include "config/Phidget22TemperatureDialog.h"
#include "support/ApplicationTestMain.h"
#include "support/ConfigForms.h"
#include "support/Phidget22Simulation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>

class Phidget22NoLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void typedChannelIsStored();
};

void Phidget22NoLibraryTest::typedChannelIsStored()
{
    const QString device = QStringLiteral("machines/aaaa0000000000000000000000000001/devices/p1");
    Phidget22TemperatureDialog dialog;
    dialog.setKey(device);
    dialog.show();
    QTest::qWait(100);
    auto* chooser = ConfigForms::field<QComboBox>(&dialog, "Detected Channels: ");
    QCOMPARE(chooser->count(), 1);
    QCOMPARE(chooser->itemText(0), QString());
    QTest::keyClicks(ConfigForms::field<QLineEdit>(&dialog, "Serial Number: "), "123456");
    QTest::keyClicks(ConfigForms::field<QLineEdit>(&dialog, "Hub Port: "), "2");
    QTest::keyClicks(ConfigForms::field<QLineEdit>(&dialog, "Channel Index: "), "x");
    QVERIFY(ConfigForms::pressOk(&dialog));
    QSettings settings;
    QCOMPARE(settings.value(device + "/serialNumber").toString(), QStringLiteral("123456"));
    QCOMPARE(settings.value(device + "/hubPort").toString(), QStringLiteral("2"));
    // Free text: turning it into a number is the device's task.
    QCOMPARE(settings.value(device + "/channelIndex").toString(), QStringLiteral("x"));
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(Phidget22NoLibraryTest,
                                        Phidget22Simulation::pointAtNoLibrary)
#include "tst_phidget22nolibrary.moc"
