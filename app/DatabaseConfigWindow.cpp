#include "app/DatabaseConfigWindow.h"

#include "app/Application.h"
#include "app/ConnectionTest.h"
#include "widgets/WrappingLabel.h"

#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const QString DatabaseGroup = QStringLiteral("database");
const QString HostNameKey = QStringLiteral("hostName");
const QString DatabaseNameKey = QStringLiteral("databaseName");
const QString UserNameKey = QStringLiteral("userName");
const QString PasswordKey = QStringLiteral("password");

} // namespace

DatabaseConfigWindow::DatabaseConfigWindow()
    : MarvokWindow(QStringLiteral("DatabaseConfigWindow"))
    , m_hostEdit(new QLineEdit)
    , m_databaseEdit(new QLineEdit)
    , m_userEdit(new QLineEdit)
    , m_passwordEdit(new QLineEdit)
    , m_testButton(new QPushButton(tr("Test Settings")))
    , m_status(new WrappingLabel)
    , m_connectionTest(new ConnectionTest(this))
{
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    {
        QSettings settings;
        settings.beginGroup(DatabaseGroup);
        m_hostEdit->setText(settings.value(HostNameKey).toString());
        m_databaseEdit->setText(settings.value(DatabaseNameKey).toString());
        m_userEdit->setText(settings.value(UserNameKey).toString());
    }
    // Room for a socket directory or a host name without scrolling.
    const int fieldWidth = fontMetrics().averageCharWidth() * 36;
    for (QLineEdit* edit : {m_hostEdit, m_databaseEdit, m_userEdit, m_passwordEdit}) {
        edit->setMinimumWidth(fieldWidth);
    }

    auto* form = new QFormLayout;
    form->addRow(tr("Host:"), m_hostEdit);
    form->addRow(tr("Database:"), m_databaseEdit);
    form->addRow(tr("Database User:"), m_userEdit);
    form->addRow(tr("Password:"), m_passwordEdit);

    auto* saveButton = new QPushButton(tr("Save Settings"));
    connect(m_testButton, &QPushButton::clicked, this, &DatabaseConfigWindow::testSettings);
    connect(saveButton, &QPushButton::clicked, this, &DatabaseConfigWindow::saveSettings);
    connect(m_connectionTest, &ConnectionTest::finished, this, &DatabaseConfigWindow::testFinished);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_testButton);
    buttons->addWidget(saveButton);

    // The server's reasons are its own text, never markup.
    m_status->setObjectName(QStringLiteral("status"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    setCentralWidget(central);

    readPassword();
}

void DatabaseConfigWindow::readPassword()
{
    // The store may take its time, or ask the user to unlock it first; the
    // field waits for it rather than the window.
    m_passwordEdit->setEnabled(false);
    m_testButton->setEnabled(false);
    showStatus(tr("Reading the password from the credential store..."));
    PasswordStore::readPassword(
        m_hostEdit->text(), m_databaseEdit->text(), m_userEdit->text(), this,
        [this](const PasswordStore::Outcome& stored) { passwordRead(stored); });
}

void DatabaseConfigWindow::passwordRead(const PasswordStore::Outcome& stored)
{
    m_passwordEdit->setEnabled(true);
    m_testButton->setEnabled(!m_connectionTest->isRunning());
    showStatus(QString());
    if (stored.status == PasswordStore::Status::Found) {
        m_storedPasswordUnknown = false;
        m_passwordEdit->setText(stored.password);
        return;
    }
    m_storedPasswordUnknown = stored.status == PasswordStore::Status::Failed;
    if (m_storedPasswordUnknown) {
        qDebug() << "Credential store not readable:" << stored.errorText;
    }
    QSettings settings;
    settings.beginGroup(DatabaseGroup);
    m_passwordEdit->setText(settings.value(PasswordKey).toString());
}

void DatabaseConfigWindow::testSettings()
{
    m_testButton->setEnabled(false);
    showStatus(tr("Testing the connection..."));
    m_connectionTest->start(m_hostEdit->text(), m_databaseEdit->text(), m_userEdit->text(),
                            m_passwordEdit->text());
}

void DatabaseConfigWindow::testFinished(bool passed, const QString& reason)
{
    m_testButton->setEnabled(m_passwordEdit->isEnabled());
    if (passed) {
        qDebug() << "Connection Test Passed";
        showStatus(tr("Connection Test Passed"));
        return;
    }
    qDebug() << "Connection Test Failed";
    qDebug().noquote() << reason;
    // The driver's text comes in indented lines; the window wraps it as one.
    showStatus(tr("Connection Test Failed: %1").arg(reason.simplified()));
}

void DatabaseConfigWindow::saveSettings()
{
    // When the store could not be read (or has not answered yet), the field
    // shows a stand-in (the clear-text key or nothing); saving that
    // untouched would overwrite or delete a password the store may well hold.
    const bool keepPassword = m_storedPasswordUnknown && !m_passwordEdit->isModified();
    const bool withoutPassword = !keepPassword && m_passwordEdit->text().isEmpty();
    {
        QSettings settings;
        settings.beginGroup(DatabaseGroup);
        settings.setValue(HostNameKey, m_hostEdit->text());
        settings.setValue(DatabaseNameKey, m_databaseEdit->text());
        settings.setValue(UserNameKey, m_userEdit->text());
        if (withoutPassword) {
            // No password is wanted: a clear-text key left behind would
            // still be used for connecting, so it goes whether or not the
            // store answers.
            settings.remove(PasswordKey);
        }
    }
    if (keepPassword) {
        finishSaving(this);
    } else if (withoutPassword) {
        forgetPassword();
    } else {
        storePassword();
    }
}

void DatabaseConfigWindow::storePassword()
{
    // The store may first ask the user to unlock or create a keyring, which
    // takes as long as the user takes; a timeout would report a failure for
    // a password that is saved a moment later. So the answer is awaited, and
    // the storage thread reconnects only once the password is where it reads
    // it. With the application as context the save completes even when this
    // window is closed meanwhile.
    centralWidget()->setEnabled(false);
    showStatus(tr("Storing the password in the credential store..."));
    const QPointer<DatabaseConfigWindow> window(this);
    PasswordStore::writePassword(
        m_hostEdit->text(), m_databaseEdit->text(), m_userEdit->text(), m_passwordEdit->text(),
        QCoreApplication::instance(), [window](bool stored, const QString& error) {
            if (stored) {
                // Once the credential store holds the password, a clear-text
                // copy left by an older set-up would only expose it.
                QSettings().remove(DatabaseGroup + QLatin1Char('/') + PasswordKey);
            } else {
                reportUnstoredPassword(error);
            }
            finishSaving(window);
        });
}

void DatabaseConfigWindow::forgetPassword()
{
    // An entry left in the store would be used instead of no password, so
    // the reconnect waits for its removal. When the store cannot be reached,
    // nothing can read that entry either, so there is nothing to warn about:
    // a connection without password needs no credential store at all.
    centralWidget()->setEnabled(false);
    showStatus(tr("Removing the password from the credential store..."));
    const QPointer<DatabaseConfigWindow> window(this);
    PasswordStore::deletePassword(
        m_hostEdit->text(), m_databaseEdit->text(), m_userEdit->text(),
        QCoreApplication::instance(), [window](bool removed, const QString& error) {
            if (!removed) {
                qDebug() << "No stored database password removed:" << error;
            }
            finishSaving(window);
        });
}

void DatabaseConfigWindow::showStatus(const QString& text)
{
    m_status->setText(text);
}

void DatabaseConfigWindow::reportUnstoredPassword(const QString& error)
{
    // Saving goes on without the password rather than keeping it in clear
    // text; the user must know it was not kept.
    qWarning() << "The database password could not be stored in the credential store:" << error;
    auto* message = new QMessageBox(
        QMessageBox::Warning, tr("Password not saved"),
        tr("The password could not be stored in the credential store: %1").arg(error));
    message->setTextFormat(Qt::PlainText);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->show();
}

void DatabaseConfigWindow::finishSaving(const QPointer<DatabaseConfigWindow>& window)
{
    if (auto* application = qobject_cast<Application*>(QCoreApplication::instance())) {
        application->resetStorage();
    }
    if (window) {
        window->close();
    }
}
