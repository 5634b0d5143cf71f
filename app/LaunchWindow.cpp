#include "app/LaunchWindow.h"

#include "app/DatabaseConfigWindow.h"
#include "app/OperatorsConfigWindow.h"
#include "widgets/RoasterSelector.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const QString MachineSelectionKey = QStringLiteral("machineSelectionIndex");

} // namespace

LaunchWindow::LaunchWindow()
    : MarvokWindow(QStringLiteral("LaunchWindow"))
    , m_roasterSelector(new RoasterSelector)
{
    buildMenus();

    m_roasterSelector->setCurrentIndex(QSettings().value(MachineSelectionKey, 0).toInt());
    auto* roastButton = new QPushButton(tr("Roast Coffee"));
    connect(roastButton, &QPushButton::clicked, this, &LaunchWindow::roastCoffee);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_roasterSelector);
    layout->addWidget(roastButton);
    setCentralWidget(central);
}

void LaunchWindow::buildMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    QAction* quit = fileMenu->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    QMenu* settingsMenu = menuBar()->addMenu(tr("&Settings"));
    connect(settingsMenu->addAction(tr("Databases")), &QAction::triggered, this,
            &LaunchWindow::openDatabaseConfiguration);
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
    QSettings().setValue(MachineSelectionKey, m_roasterSelector->currentIndex());
    // The roaster for the selected key (m_roasterSelector->currentData()) and
    // its roasting window are opened here once the roaster runtime exists.
}
