#include "app/LaunchWindow.h"

#include "app/DatabaseConfigWindow.h"
#include "app/OperatorsConfigWindow.h"
#include "config/RoasterConfigWindow.h"
#include "office/PurchaseWindow.h"
#include "office/RoastedItemsWindow.h"
#include "office/UpdateInventoryWindow.h"
#include "reports/ReportsMenu.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "widgets/RoasterSelector.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const QString MachineSelectionKey = QStringLiteral("machineSelectionIndex");

// A button that opens a new window each time: several of one kind may be
// open at once.
template<typename Window>
QPushButton* windowButton(const QString& text)
{
    // The window class cannot be deduced from the text, so callers name it, as in
    // windowButton<PurchaseWindow>. With the button as context, the connection ends when the
    // button goes.
    auto* button = new QPushButton(text);
    QObject::connect(button, &QPushButton::clicked, button, [] { (new Window)->show(); });
    return button;
}

} // namespace

LaunchWindow::LaunchWindow()
    : MarvokWindow(QStringLiteral("LaunchWindow"))
    , m_roasterSelector(new RoasterSelector)
{
    buildMenus();

    // A roaster deleted since, or a hand-edited index, falls back to the
    // first roaster rather than to a blank entry that roasts nothing.
    const int stored = QSettings().value(MachineSelectionKey, 0).toInt();
    const bool listed = stored >= 0 && stored < m_roasterSelector->count();
    m_roasterSelector->setCurrentIndex(listed ? stored : 0);
    auto* roastButton = new QPushButton(tr("Roast Coffee"));
    connect(roastButton, &QPushButton::clicked, this, &LaunchWindow::roastCoffee);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_roasterSelector);
    layout->addWidget(roastButton);
    layout->addWidget(windowButton<PurchaseWindow>(tr("Purchase Green Coffee")));
    layout->addWidget(windowButton<RoastedItemsWindow>(tr("Roasted Coffee Items")));
    layout->addWidget(windowButton<UpdateInventoryWindow>(tr("Update Inventory")));
    setCentralWidget(central);
}

Roaster* LaunchWindow::currentRoaster() const
{
    return m_currentRoaster;
}

void LaunchWindow::buildMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    QAction* quit = fileMenu->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    // The menu bar does not take ownership of a menu passed to it, so this window is given as the
    // parent.
    menuBar()->addMenu(new ReportsMenu(this));

    QMenu* settingsMenu = menuBar()->addMenu(tr("&Settings"));
    connect(settingsMenu->addAction(tr("Databases")), &QAction::triggered, this,
            &LaunchWindow::openDatabaseConfiguration);
    connect(settingsMenu->addAction(tr("Roasters")), &QAction::triggered, this,
            [] { (new RoasterConfigWindow)->show(); });
    connect(settingsMenu->addAction(tr("Operators")), &QAction::triggered, this,
            &LaunchWindow::openOperatorsConfiguration);
}

void LaunchWindow::openDatabaseConfiguration()
{
    auto* window = new DatabaseConfigWindow;
    window->show();
}

void LaunchWindow::openOperatorsConfiguration()
{
    auto* window = new OperatorsConfigWindow;
    window->show();
}

void LaunchWindow::roastCoffee()
{
    // Stored only when a roast is opened; merely changing the selection is not remembered.
    QSettings().setValue(MachineSelectionKey, m_roasterSelector->currentIndex());
    // The entry's data, not its position, decides whether the roaster is the same one.
    const QString key = m_roasterSelector->currentData().toString();
    // Choosing A, A and then B creates a roaster for A, reuses it for the second window, then
    // gives it up and creates one for B.
    if (!m_currentRoaster || key != m_currentRoasterKey) {
        // An unused roaster goes before its successor opens the same ports.
        if (m_currentRoaster) {
            m_currentRoaster->removeUser(this);
        }
        m_currentRoasterKey = key;
        m_currentRoaster = new Roaster(key);
        // Pairs with the removeUser above, and comes before the roasting window is built on the
        // roaster.
        m_currentRoaster->addUser(this);
    }
    auto* window = new RoastingWindow(m_currentRoaster);
    // Each roasting window gets a reports menu of its own, separate from the one in this window's
    // menu bar.
    window->insertReportsMenu(new ReportsMenu);
    window->show();
}
