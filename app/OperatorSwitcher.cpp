/*
 * Shows the current operator's name in a label and pops up a menu of the active operators on a
 * left click. The application object holds both the name and the list; its signals update the
 * label and rebuild the menu.
 */
#include "app/OperatorSwitcher.h"

#include "app/Application.h"
#include "app/ChangeOperatorAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace {

Application* application()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

} // namespace

OperatorSwitcher::OperatorSwitcher(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(application() ? application()->userName() : QString()))
    , m_menu(new QMenu)
{
    if (Application* app = application()) {
        connect(app, &Application::userNameChanged, m_label, &QLabel::setText);
        connect(app, &Application::userListChanged, this, &OperatorSwitcher::populateMenu);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label was made without a parent; adding it to the layout gives it to this widget, which
    // then deletes it.
    layout->addWidget(m_label);
    // The signals report later changes only, so the first filling happens here.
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
    Application* app = application();
    if (!app) {
        return;
    }
    const QString current = app->userName();
    bool currentListed = false;
    const QStringList names = app->userList();
    for (const QString& name : names) {
        // Parented to the menu, so the next clear() deletes it.
        m_menu->addAction(new ChangeOperatorAction(name, m_menu));
        if (name == current) {
            currentListed = true;
        }
    }
    // A current operator missing from the list is replaced by the first one listed: with A and B
    // listed and C current, A's action is triggered. An empty list triggers nothing.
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
    // Blocks until the menu has closed. The menu is a window of its own, so it needs screen
    // coordinates.
    m_menu->exec(event->globalPosition().toPoint());
    event->accept();
}
