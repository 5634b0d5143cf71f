// The launcher's buttons of the back office: each press opens a new window
// of its kind.
#include "app/LaunchWindow.h"
#include "office/PurchaseWindow.h"
#include "office/RoastedItemsWindow.h"
#include "office/UpdateInventoryWindow.h"
#include "support/ApplicationTestMain.h"
#include "support/OfficeFixture.h"

#include <QPushButton>

using namespace OfficeFixture;

namespace {

// Counts the visible top-level windows of the given class. The cast accepts derived classes too,
// and windows that are closed but not yet deleted are left out.
template<typename Window>
int openWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Window*>(widget) && widget->isVisible()) {
            ++count;
        }
    }
    return count;
}

} // namespace

class LauncherOfficeTest : public QObject
{
    Q_OBJECT

private slots:
    void eachPressOpensANewWindow();
};

void LauncherOfficeTest::eachPressOpensANewWindow()
{
    LaunchWindow launcher;
    // Buttons with other labels are ignored, so the comparison checks that these four exist, once
    // each, and in this order.
    const QStringList order{"Roast Coffee", "Purchase Green Coffee", "Roasted Coffee Items",
                            "Update Inventory"};
    QStringList shown;
    for (QPushButton* candidate : launcher.findChildren<QPushButton*>()) {
        if (order.contains(candidate->text())) {
            shown.append(candidate->text());
        }
    }
    QCOMPARE(shown, order);

    // The expected count equals the number of presses: one window of each kind after the first
    // round, two after the second. A launcher that raised an existing window instead would stay at
    // one.
    for (int press = 1; press <= 2; ++press) {
        button(&launcher, "Purchase Green Coffee")->click();
        button(&launcher, "Roasted Coffee Items")->click();
        button(&launcher, "Update Inventory")->click();
        QCOMPARE(openWindows<PurchaseWindow>(), press);
        QCOMPARE(openWindows<RoastedItemsWindow>(), press);
        QCOMPARE(openWindows<UpdateInventoryWindow>(), press);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The launcher lives on the stack and is left to its own destructor.
        if (widget != &launcher) {
            widget->close();
        }
    }
    QVERIFY(flushStorage());
}

MARVOK_APPLICATION_TEST_MAIN(LauncherOfficeTest)
#include "tst_launcheroffice.moc"
