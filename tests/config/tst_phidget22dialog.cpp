// The Phidget22 temperature dialog and its channel chooser on the simulated
// library, playing the sample scenario of tools/phidget22sim with two more
// channels: one of another class, and one that attaches later.

#include "config/Phidget22ChannelSelector.h"
#include "config/Phidget22TemperatureDialog.h"
#include "support/ApplicationTestMain.h"
#include "support/ConfigForms.h"
#include "support/Phidget22Simulation.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>

namespace {

// Checks the temperature dialog and its selector against simulated channels. simulate() is handed
// to the test main and keeps one Phidget22Simulation for the whole run, so the tests share its
// state: one of them may find the late channel attached already, which is why counts are compared
// with at least three. Tests poll for the channels through the event loop before choosing one.
// Choosing fills the hardware fields, and OK writes them to the settings group of Device.
const QString Device = QStringLiteral("machines/aaaa0000000000000000000000000001/devices/p1");
// The selector joins a channel's name, serial number, hub port and index to this text, so a change
// of its format breaks these lookups.
const QString Thermocouple = QStringLiteral("Thermocouple Input SN: 600001 Port: 0 Channel: 0");
const QString Rtd = QStringLiteral("RTD Input SN: 600001 Port: 0 Channel: 1");
const QString Late = QStringLiteral("Late Input SN: 600001 Port: 0 Channel: 2");

void simulate()
{
    QFile sample(qEnvironmentVariable("MARVOK_SOURCE_DIR")
                 + QStringLiteral("/tools/phidget22sim/sample-roast.scenario"));
    sample.open(QIODevice::ReadOnly | QIODevice::Text);
    // Static, so the simulation outlives this function and serves the tests that run later. The
    // added lines follow the sample text directly, so that file must end with a line break. They
    // begin with 0 and 1500, the latter for the channel that attaches later.
    static Phidget22Simulation instance(
        QString::fromUtf8(sample.readAll())
        + QStringLiteral("0 attach serial=600002 hubPort=1 channel=0 class=29 name=Voltage Input\n"
                         "1500 attach serial=600001 hubPort=0 channel=2 subclass=33 celsius=30 "
                         "name=Late Input\n"));
}

QStringList entries(QComboBox* chooser)
{
    QStringList texts;
    for (int i = 0; i < chooser->count(); ++i) {
        texts.append(chooser->itemText(i));
    }
    return texts;
}

// Kept as text, so that an empty field is distinct from 0, which is a valid port and index.
struct Hardware
{
    QString serialNumber;
    QString hubPort;
    QString channelIndex;
};

Hardware hardware(QDialog* dialog)
{
    return {ConfigForms::field<QLineEdit>(dialog, "Serial Number: ")->text(),
            ConfigForms::field<QLineEdit>(dialog, "Hub Port: ")->text(),
            ConfigForms::field<QLineEdit>(dialog, "Channel Index: ")->text()};
}

// Which sensor rows the hardware tab shows.
QString sensorPage(QDialog* dialog)
{
    // isVisibleTo() asks whether the rows would show if the dialog did, so this also works while
    // the dialog itself is hidden.
    if (ConfigForms::fieldWidget(dialog, "Thermocouple Type: ")->isVisibleTo(dialog)) {
        return QStringLiteral("thermocouple");
    }
    if (ConfigForms::fieldWidget(dialog, "RTD Type: ")->isVisibleTo(dialog)) {
        return QStringLiteral("RTD");
    }
    return QStringLiteral("none");
}

} // namespace

class Phidget22DialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listsTheAttachedTemperatureChannels();
    void choosingAChannelFillsTheHardwareFields();
    void newDeviceStoresEmptyFields();
    void editingShowsTheStoredDevice();
    void channelsThatAttachLaterAreAppended();
};

void Phidget22DialogTest::init()
{
    IsolatedSettings::clear();
}

void Phidget22DialogTest::listsTheAttachedTemperatureChannels()
{
    // 28 is the channel class to list; the added Voltage Input is of class 29 and must not appear.
    Phidget22ChannelSelector selector(28);
    QTRY_VERIFY(selector.count() >= 3);
    QCOMPARE(entries(&selector).mid(0, 3), QStringList({"", Thermocouple, Rtd}));
    QVERIFY(!entries(&selector).join(' ').contains("Voltage"));
    QCOMPARE(selector.itemData(0), QVariant());
    // Serial number first, then the hub port and channel, both 0 here, then class 28 and subclass
    // 33.
    QCOMPARE(selector.itemData(1).toString(), QStringLiteral("600001:0:0:28:33"));
    QCOMPARE(selector.itemData(2, Qt::UserRole + 1).toString(), QStringLiteral("RTD Input"));
    QCOMPARE(selector.itemData(2, Qt::UserRole + 2).toInt(), 600001);
    QCOMPARE(selector.itemData(2, Qt::UserRole + 4).toInt(), 1);
    QCOMPARE(selector.itemData(2, Qt::UserRole + 5).toInt(), 28);
    QCOMPARE(selector.itemData(2, Qt::UserRole + 6).toInt(), 32);
    // Asking again lists nothing twice.
    const int count = selector.count();
    selector.updateList();
    QCOMPARE(selector.count(), count);

    // Every class for -1.
    Phidget22ChannelSelector all(-1);
    QTRY_VERIFY(entries(&all).join(' ').contains("Voltage Input SN: 600002 Port: 1 Channel: 0"));
}

void Phidget22DialogTest::choosingAChannelFillsTheHardwareFields()
{
    Phidget22TemperatureDialog dialog;
    dialog.setKey(Device);
    dialog.show();
    auto* chooser = ConfigForms::field<QComboBox>(&dialog, "Detected Channels: ");
    QTRY_VERIFY(chooser->count() >= 3);
    // Detected channels do not select themselves; the blank entry stays current until the user
    // chooses.
    QCOMPARE(chooser->currentIndex(), 0);
    ConfigForms::field<QLineEdit>(&dialog, "Channel Name: ")->setText("Bean Probe");

    chooser->setCurrentIndex(chooser->findText(Thermocouple));
    QCOMPARE(hardware(&dialog).serialNumber, QStringLiteral("600001"));
    QCOMPARE(hardware(&dialog).hubPort, QStringLiteral("0"));
    QCOMPARE(hardware(&dialog).channelIndex, QStringLiteral("0"));
    QCOMPARE(sensorPage(&dialog), QStringLiteral("thermocouple"));
    // Set once here and not again. It must survive the visits to the RTD and the blank entry,
    // since thermocoupleType is checked as 2 at the end.
    ConfigForms::field<QComboBox>(&dialog, "Thermocouple Type: ")->setCurrentText("K-Type");

    chooser->setCurrentIndex(chooser->findText(Rtd));
    QCOMPARE(hardware(&dialog).channelIndex, QStringLiteral("1"));
    QCOMPARE(sensorPage(&dialog), QStringLiteral("RTD"));

    chooser->setCurrentIndex(0);
    // The blank entry clears the fields a channel would fill, and neither set of sensor rows is
    // shown for it.
    QCOMPARE(hardware(&dialog).serialNumber, QString());
    QCOMPARE(hardware(&dialog).channelIndex, QString());
    QCOMPARE(sensorPage(&dialog), QStringLiteral("none"));
    // The name and the types are the user's.
    QCOMPARE(ConfigForms::field<QLineEdit>(&dialog, "Channel Name: ")->text(),
             QStringLiteral("Bean Probe"));

    chooser->setCurrentIndex(chooser->findText(Thermocouple));
    QVERIFY(ConfigForms::pressOk(&dialog));
    QSettings settings;
    settings.beginGroup(Device);
    QCOMPARE(settings.value("driver").toString(), QStringLiteral("Phidget22Temperature"));
    QCOMPARE(settings.value("name").toString(), QStringLiteral("Bean Probe"));
    QCOMPARE(settings.value("serialNumber").toString(), QStringLiteral("600001"));
    QCOMPARE(settings.value("channelIndex").toString(), QStringLiteral("0"));
    // The subclass comes from the chosen channel and decides which sensor rows show when the
    // device is edited later.
    QCOMPARE(settings.value("subclass").toInt(), 33);
    QCOMPARE(settings.value("thermocoupleType").toInt(), 2);
}

void Phidget22DialogTest::newDeviceStoresEmptyFields()
{
    Phidget22TemperatureDialog dialog;
    dialog.setKey(Device);
    auto* name = ConfigForms::field<QLineEdit>(&dialog, "Channel Name: ");
    QCOMPARE(name->text(), QString());
    QCOMPARE(name->placeholderText(), QStringLiteral("Series label"));
    // An index of -1 means that no choice is made, unlike 0, which would be the first type.
    QCOMPARE(ConfigForms::field<QComboBox>(&dialog, "Thermocouple Type: ")->currentIndex(), -1);
    QCOMPARE(ConfigForms::field<QComboBox>(&dialog, "RTD Wiring: ")->currentIndex(), -1);
    QVERIFY(ConfigForms::pressOk(&dialog));

    QSettings settings;
    settings.beginGroup(Device);
    for (const char* key : {"name", "serialNumber", "hubPort", "channelIndex"}) {
        // A missing key would also read as an empty string, so its presence is checked separately.
        // QVERIFY2 names the key that failed.
        QVERIFY2(settings.contains(key), key);
        QCOMPARE(settings.value(key).toString(), QString());
    }
    QCOMPARE(settings.value("subclass").toInt(), 0);
    for (const char* key : {"thermocoupleType", "rtdType", "rtdWiring"}) {
        QVERIFY2(settings.contains(key), key);
        QVERIFY2(settings.value(key).toString().isEmpty(), key);
    }
    // The channel pages' keys, the red of a Phidget22 channel among them;
    // no gross calibration.
    QCOMPARE(settings.value("color").value<QColor>(), QColor(Qt::red));
    QCOMPARE(settings.value("RateName").toString(), QStringLiteral("Rate"));
    QCOMPARE(settings.value("ControlPoints/size").toInt(), 0);
    QVERIFY(!settings.contains("GrossCalibration"));
    QVERIFY(!settings.contains("channel1/enabled"));
}

void Phidget22DialogTest::editingShowsTheStoredDevice()
{
    {
        // The block ends before the dialog is made, so this QSettings object has written its
        // values by then.
        QSettings settings;
        settings.beginGroup(Device);
        settings.setValue("driver", "Phidget22Temperature");
        settings.setValue("name", "Room");
        settings.setValue("serialNumber", "600001");
        settings.setValue("hubPort", "0");
        settings.setValue("channelIndex", "1");
        settings.setValue("subclass", 32);
        settings.setValue("rtdType", 3);
        settings.setValue("rtdWiring", 2);
        settings.setValue("thermocoupleType", 7);
    }
    Phidget22TemperatureDialog dialog;
    dialog.setKey(Device);
    dialog.show();
    // The stored device is not selected among the detected channels. The sensor rows checked below
    // follow from the stored subclass 32 and not from a choice here.
    QCOMPARE(ConfigForms::field<QComboBox>(&dialog, "Detected Channels: ")->currentIndex(), 0);
    QCOMPARE(ConfigForms::field<QLineEdit>(&dialog, "Channel Name: ")->text(),
             QStringLiteral("Room"));
    QCOMPARE(hardware(&dialog).channelIndex, QStringLiteral("1"));
    QCOMPARE(sensorPage(&dialog), QStringLiteral("RTD"));
    QCOMPARE(ConfigForms::field<QComboBox>(&dialog, "RTD Type: ")->currentText(),
             QStringLiteral("PT100 3920"));
    QCOMPARE(ConfigForms::field<QComboBox>(&dialog, "RTD Wiring: ")->currentText(),
             QStringLiteral("3 Wire"));
    // A code the choice does not offer shows none.
    QCOMPARE(ConfigForms::field<QComboBox>(&dialog, "Thermocouple Type: ")->currentIndex(), -1);
    QVERIFY(ConfigForms::pressOk(&dialog));
    QSettings settings;
    // OK without a change writes back the codes that were loaded, and the subclass is kept
    // although no channel was chosen.
    QCOMPARE(settings.value(Device + "/rtdType").toInt(), 3);
    QCOMPARE(settings.value(Device + "/subclass").toInt(), 32);
}

void Phidget22DialogTest::channelsThatAttachLaterAreAppended()
{
    Phidget22TemperatureDialog dialog;
    dialog.setKey(Device);
    auto* chooser = ConfigForms::field<QComboBox>(&dialog, "Detected Channels: ");
    // findText() gives -1 for a missing text and 0 is the blank entry, so a listed channel is
    // above 0.
    QTRY_VERIFY(chooser->findText(Rtd) > 0);
    chooser->setCurrentIndex(chooser->findText(Rtd));
    // The usual wait is five seconds; this allows ten for the late channel.
    QTRY_VERIFY_WITH_TIMEOUT(chooser->findText(Late) > 0, 10000);
    // Appending keeps the index of the current entry, so the choice and the fields filled from it
    // stay as they were.
    QCOMPARE(chooser->findText(Late), chooser->count() - 1);
    QCOMPARE(chooser->currentText(), Rtd);
    QCOMPARE(hardware(&dialog).channelIndex, QStringLiteral("1"));
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(Phidget22DialogTest, simulate)
#include "tst_phidget22dialog.moc"
