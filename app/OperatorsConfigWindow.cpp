/*
 * Offers a name field and a button that adds an operator. A press wraps the text in a
 * NewOperatorRequest and sends it through the application's storage interface; once the request
 * has finished, the field is emptied and the application refreshes its user list.
 */
#include "app/OperatorsConfigWindow.h"

#include "app/Application.h"
#include "app/NewOperatorRequest.h"
#include "storage/RequestRelease.h"
#include "storage/StorageInterface.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

OperatorsConfigWindow::OperatorsConfigWindow()
    : MarvokWindow(QStringLiteral("OperatorsConfigWindow"))
    , m_nameEdit(new QLineEdit)
{
    setWindowTitle(QStringLiteral("Configure Operators - Marvok"));
    auto* addButton = new QPushButton(tr("New Operator"));
    connect(addButton, &QPushButton::clicked, this, &OperatorsConfigWindow::addOperator);

    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(m_nameEdit, 1);
    layout->addWidget(addButton);
    setCentralWidget(central);
}

void OperatorsConfigWindow::addOperator()
{
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    if (!application) {
        return;
    }
    // The request takes its own copy of the text, so typing while it is under way does not change
    // the name inserted.
    auto* request = new NewOperatorRequest(m_nameEdit->text());
    // With the window as context, nothing happens once it is gone.
    connect(request, &RequestInfo::requestFinished, this, [this, application] {
        m_nameEdit->clear();
        application->refreshUserList();
    });
    // The request outlives a closed window and goes once it has come back.
    releaseAfterReply(request);
    // Sent last, so that the handlers are in place before a reply can come.
    application->getStorageInterface()->sendRequest(request);
}
