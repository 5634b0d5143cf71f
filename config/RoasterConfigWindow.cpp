/*
 * Offers the roasters in a selector and shows the chosen one's settings below it. A changed
 * selection hands the roaster's key to the configuration widget, or an empty key when nothing is
 * selected. Adding and deleting first change the settings and then, like a rename, pass through
 * announceRoasterList, whose reload brings the selectors in line with what is stored. Both
 * questions to the user are opened without waiting, so their results arrive later through signals.
 */
#include "config/RoasterConfigWindow.h"

#include "acquisition/RoasterSettings.h"
#include "config/RoasterConfigWidget.h"
#include "widgets/ApplicationServices.h"
#include "widgets/RoasterSelector.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// Every selector, this window's among them, reloads and selects index.
void announceRoasterList(RoasterSelector* own, int index)
{
    if (ApplicationServices* services = ApplicationServices::instance()) {
        services->notifyRoasterListChanged(index);
    } else {
        // Without the shared services there is nothing to pass the change on, so this window's
        // selector is reloaded directly.
        own->loadFromSettings(index);
    }
}

} // namespace

RoasterConfigWindow::RoasterConfigWindow()
    : MarvokWindow(QStringLiteral("RoasterConfigWindow"))
    , m_selector(new RoasterSelector)
{
    auto* newButton = new QPushButton(tr("New"));
    auto* deleteButton = new QPushButton(tr("Delete"));
    connect(newButton, &QPushButton::clicked, this, &RoasterConfigWindow::handleNewMachine);
    connect(deleteButton, &QPushButton::clicked, this, &RoasterConfigWindow::handleDeleteMachine);
    connect(m_selector, &RoasterSelector::hasItems, deleteButton, &QPushButton::setEnabled);
    // Set by hand once, as the connection misses whatever the selector reported while it was being
    // constructed.
    deleteButton->setEnabled(m_selector->count() > 0);

    auto* row = new QHBoxLayout;
    row->addWidget(m_selector);
    row->addWidget(newButton);
    row->addWidget(deleteButton);
    m_configuration = new RoasterConfigWidget(m_selector->currentData(Qt::UserRole).toString());
    auto* layout = new QVBoxLayout;
    layout->addLayout(row);
    layout->addWidget(m_configuration);

    // Connected only now, since handleIndexChange uses m_configuration; the first roaster was
    // passed to its constructor.
    connect(m_selector, &RoasterSelector::currentIndexChanged, this,
            &RoasterConfigWindow::handleIndexChange);
    connect(m_configuration, &RoasterConfigWidget::nameChanged, this,
            &RoasterConfigWindow::handleNameChange);
    auto* central = new QWidget;
    central->setLayout(layout);
    setCentralWidget(central);
    setWindowTitle(tr("Marvok - Configure Roasters"));
}

void RoasterConfigWindow::handleNewMachine()
{
    // Asked without blocking: a roast may be recording meanwhile.
    auto* dialog = new QInputDialog(this);
    dialog->setWindowTitle(tr("New Roaster"));
    dialog->setLabelText(tr("Roaster Name:"));
    dialog->setTextEchoMode(QLineEdit::Normal);
    dialog->setTextValue(tr("New Roaster"));
    // Emitted only on acceptance, so cancelling adds nothing.
    connect(dialog, &QInputDialog::textValueSelected, this, &RoasterConfigWindow::addMachine);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

// The name is stored before the key is listed, so a reader of the list finds the roaster already
// named. With three roasters on offer afterwards, index 2 is announced.
void RoasterConfigWindow::addMachine(const QString& name)
{
    const QString key = RoasterSettings::newKey();
    QSettings().setValue(RoasterSettings::roasterGroup(key) + QLatin1Char('/')
                             + QLatin1String(RoasterSettings::RoasterKeys::Name),
                         name);
    RoasterSettings::appendToKeyList(QLatin1String(RoasterSettings::MachineListArray), key);
    // Its place among the roasters the selectors offer, the last of them.
    announceRoasterList(m_selector, int(RoasterSettings::offeredRoasterKeys().size()) - 1);
}

void RoasterConfigWindow::handleDeleteMachine()
{
    if (m_selector->currentIndex() < 0) {
        return;
    }
    // The roaster asked about, even if another window's change moves this
    // selector while the question is open.
    const QString key = m_selector->currentData(Qt::UserRole).toString();
    auto* question =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Delete Roaster Configuration?"),
                        QStringLiteral("Are you sure you want to delete this roaster?\n"
                                       "All associated configuration settings will "
                                       "be removed."),
                        QMessageBox::Yes | QMessageBox::No, this);
    // A stray Return must not take a roaster with all its devices.
    question->setDefaultButton(QMessageBox::No);
    // The key is captured by value, because this runs after handleDeleteMachine has returned. An
    // answer other than Yes, closing the box included, deletes nothing.
    connect(question, &QMessageBox::finished, this, [this, question, key] {
        if (question->standardButton(question->clickedButton()) == QMessageBox::Yes) {
            deleteMachine(key);
        }
    });
    connect(question, &QDialog::finished, question, &QObject::deleteLater);
    question->open();
}

void RoasterConfigWindow::deleteMachine(const QString& key)
{
    RoasterSettings::removeFromKeyList(QLatin1String(RoasterSettings::MachineListArray), {key},
                                       &RoasterSettings::roasterGroup,
                                       RoasterSettings::Occurrences::All);
    const int item =
        m_selector->findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The roaster may already have left the selector, which then gives -1. Removing the selected
    // item moves the selection, so handleIndexChange turns the configuration to another roaster,
    // or to an empty key, before the reload.
    if (item >= 0) {
        m_selector->removeItem(item);
    }
    announceRoasterList(m_selector, 0);
}

void RoasterConfigWindow::handleIndexChange()
{
    m_configuration->setKey(m_selector->currentData(Qt::UserRole).toString());
}

// The name isn't needed, since the reload takes it from the settings; announcing the current index
// keeps the same roaster selected.
void RoasterConfigWindow::handleNameChange(QString name)
{
    Q_UNUSED(name)
    announceRoasterList(m_selector, m_selector->currentIndex());
}
