// The number fields of the configuration dialogs: OK follows what a field
// shows, also once the field has been left and shows its number again.

#include "config/DI145ConfigDialog.h"
#include "config/Phidget22TemperatureDialog.h"
#include "config/RangeSettingsDialog.h"
#include "support/ConfigForms.h"
#include "support/TestMain.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

// Used only as a path segment here; the roaster itself gets no entry in the settings, as these
// dialogs are opened directly on a group.
const QString Roaster = QStringLiteral("aaaa0000000000000000000000000001");

// Describes one field twice: where it is on screen, by tabs and label, and where its number is
// stored, by group and key. Both halves have to mean the same field.
struct NumberField
{
    // The dialog comes back without a parent, so the caller owns it.
    std::function<QDialog*(const QString& group)> open;
    QString group;
    // The tabs leading to the field, and its label.
    QStringList tabs;
    QString label;
    // Below the group.
    QString key;
};

// QDialog has no setKey, so the lambda names the concrete class and hands back the base pointer,
// which lets all three dialogs share one signature.
template<typename Dialog>
std::function<QDialog*(const QString&)> opener()
{
    return [](const QString& group) {
        auto* dialog = new Dialog;
        dialog->setKey(group);
        return dialog;
    };
}

// A name that matches neither branch gets the Phidget22 field, so a further row needs its own
// branch before the last return.
NumberField numberField(const QString& name)
{
    const QString devices = QStringLiteral("machines/%1/devices/").arg(Roaster);
    if (name == "range") {
        return {opener<RangeSettingsDialog>(),
                QStringLiteral("machines/%1/ranges/r1").arg(Roaster),
                {},
                "Minimum Duration",
                "minDuration"};
    }
    if (name == "DI-145") {
        return {opener<DI145ConfigDialog>(),
                devices + "d1",
                {"Channel 3"},
                "High Output",
                "channel3/MappedUpper"};
    }
    return {opener<Phidget22TemperatureDialog>(),
            devices + "p1",
            {"Smoothing"},
            "Smoothing Window (seconds)",
            "SmoothingWindow"};
}

// Makes the tabs leading to the field current, so that it can take the focus.
QSpinBox* showField(QDialog* dialog, const NumberField& field)
{
    // Each title is looked up inside the tab found before it, so the titles run from the outermost
    // inwards. With no titles, as for the range dialog, the whole dialog is searched.
    QWidget* page = dialog;
    for (const QString& title : field.tabs) {
        QWidget* tab = ConfigForms::tab(page, title);
        // A tab widget that does not hold the page answers -1 and is left as it is.
        for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
            if (tabs->indexOf(tab) >= 0) {
                tabs->setCurrentWidget(tab);
            }
        }
        page = tab;
    }
    return ConfigForms::field<QSpinBox>(page, field.label);
}

} // namespace

// Each row stores 12 for one field, opens its dialog and empties the field. OK must be disabled
// while the field is empty and enabled again once the focus has moved on.
class DialogNumberFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void leftFieldShowsItsNumberAndAllowsOk_data();
    void leftFieldShowsItsNumberAndAllowsOk();
};

void DialogNumberFieldsTest::init()
{
    IsolatedSettings::clear();
}

void DialogNumberFieldsTest::leftFieldShowsItsNumberAndAllowsOk_data()
{
    QTest::addColumn<QString>("dialogName");
    for (const char* name : {"range", "DI-145", "Phidget22"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void DialogNumberFieldsTest::leftFieldShowsItsNumberAndAllowsOk()
{
    QFETCH(QString, dialogName);
    const NumberField field = numberField(dialogName);
    // Has to be stored before the dialog opens, as the 12 expected further down comes from here.
    QSettings().setValue(field.group + "/" + field.key, 12);
    std::unique_ptr<QDialog> dialog(field.open(field.group));
    dialog->show();
    dialog->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the focus checks depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QSpinBox* box = showField(dialog.get(), field);
    QVERIFY(box);
    QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // Only a place for the focus to go to; it is not pressed.
    QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);

    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    auto* editor = box->findChild<QLineEdit*>();
    // With the whole text selected, one Backspace removes both digits of the 12 at once.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());

    // Leaving the field puts its number back, and OK takes it.
    cancel->setFocus();
    QTRY_VERIFY(!box->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("12"));
    QVERIFY(ok->isEnabled());
    QVERIFY(ConfigForms::pressOk(dialog.get()));
    QCOMPARE(QSettings().value(field.group + "/" + field.key).toInt(), 12);
}

MARVOK_TEST_MAIN(DialogNumberFieldsTest)
#include "tst_dialognumberfields.moc"
