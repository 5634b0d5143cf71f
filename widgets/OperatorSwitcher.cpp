/*
 * Ties a label and a popup menu to the shared application services. A chosen entry sets the
 * operator name there, and the resulting signal updates the label, so the switchers in all windows
 * follow without knowing each other. Without services the label and the menu stay empty.
 */
#include "widgets/OperatorSwitcher.h"

#include "widgets/ApplicationServices.h"
#include "widgets/ChangeOperatorAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

OperatorSwitcher::OperatorSwitcher(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(ApplicationServices::instance()
                             ? ApplicationServices::instance()->userName()
                             : QString()))
    , m_menu(new QMenu)
{
    if (ApplicationServices* services = ApplicationServices::instance()) {
        connect(services, &ApplicationServices::userNameChanged, m_label, &QLabel::setText);
        connect(services, &ApplicationServices::userListChanged, this,
                &OperatorSwitcher::populateMenu);
    }
    // Operator names come from the database: shown as they are, never as
    // markup.
    m_label->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    // Comes after the connections, because it may trigger an entry and the label has to receive
    // that name change.
    populateMenu();
}

OperatorSwitcher::~OperatorSwitcher()
{
    // The menu has no parent, so that it pops up as a window of its own.
    delete m_menu;
}

QMenu* OperatorSwitcher::operatorMenu() const
{
    return m_menu;
}

QString OperatorSwitcher::shownName() const
{
    return m_label->text();
}

void OperatorSwitcher::populateMenu()
{
    m_menu->clear();
    const ApplicationServices* services = ApplicationServices::instance();
    if (!services) {
        return;
    }
    const QString current = services->userName();
    bool currentListed = false;
    const QStringList names = services->userList();
    for (const QString& name : names) {
        // Parented to the menu, so the next clear() deletes it.
        m_menu->addAction(new ChangeOperatorAction(name, m_menu));
        if (name == current) {
            currentListed = true;
        }
    }
    // A current operator who is not in the list is replaced by the first one listed: with "Ann"
    // current and "Bob", "Cy" listed, "Bob" takes over. Other switchers that refill later then
    // find "Bob" listed and change nothing. An empty list leaves the name alone.
    if (!currentListed && !m_menu->actions().isEmpty()) {
        m_menu->actions().first()->trigger();
    }
}

void OperatorSwitcher::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_menu->exec(event->globalPosition().toPoint());
    event->accept();
}
