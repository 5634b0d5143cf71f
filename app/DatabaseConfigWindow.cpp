#include "app/DatabaseConfigWindow.h"

#include "app/Application.h"
#include "storage/PasswordStore.h"

#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace {

const QString DatabaseGroup = QStringLiteral("database");
const QString HostNameKey = QStringLiteral("hostName");
const QString DatabaseNameKey = QStringLiteral("databaseName");
const QString UserNameKey = QStringLiteral("userName");
const QString PasswordKey = QStringLiteral("password");
const QString TestConnectionName = QStringLiteral("testConnection");

} // namespace

DatabaseConfigWindow::DatabaseConfigWindow()
    : MarvokWindow(QStringLiteral("DatabaseConfigWindow"))
    , m_hostEdit(new QLineEdit)
    , m_databaseEdit(new QLineEdit)
    , m_userEdit(new QLineEdit)
    , m_passwordEdit(new QLineEdit)
{
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    {
        QSettings settings;
        settings.beginGroup(DatabaseGroup);
        m_hostEdit->setText(settings.value(HostNameKey).toString());
        m_databaseEdit->setText(settings.value(DatabaseNameKey).toString());
        m_userEdit->setText(settings.value(UserNameKey).toString());
    }
    fillPassword();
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

    auto* testButton = new QPushButton(tr("Test Settings"));
    auto* saveButton = new QPushButton(tr("Save Settings"));
    connect(testButton, &QPushButton::clicked, this, &DatabaseConfigWindow::testSettings);
    connect(saveButton, &QPushButton::clicked, this, &DatabaseConfigWindow::saveSettings);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(testButton);
    buttons->addWidget(saveButton);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setCentralWidget(central);
}

void DatabaseConfigWindow::fillPassword()
{
    const PasswordStore::Outcome stored =
        PasswordStore::readPassword(m_hostEdit->text(), m_databaseEdit->text(), m_userEdit->text());
    if (stored.status == PasswordStore::Status::Found) {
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
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), TestConnectionName);
        database.setHostName(m_hostEdit->text());
        database.setDatabaseName(m_databaseEdit->text());
        database.setUserName(m_userEdit->text());
        database.setPassword(m_passwordEdit->text());
        // The test runs in the GUI thread; an unreachable host must not
        // freeze the window for the driver's default wait.
        database.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (database.open()) {
            qDebug() << "Connection Test Passed";
        } else {
            qDebug() << "Connection Test Failed";
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(TestConnectionName);
}

void DatabaseConfigWindow::saveSettings()
{
    // When the store could not be read, the field shows a stand-in (the
    // clear-text key or nothing); saving that untouched would overwrite or
    // delete a password the store may well hold.
    const bool keepPassword = m_storedPasswordUnknown && !m_passwordEdit->isModified();
    const bool withoutPassword = !keepPassword && m_passwordEdit->text().isEmpty();
    {
        QSettings settings;
        settings.beginGroup(DatabaseGroup);
        settings.setValue(HostNameKey, m_hostEdit->text());
        settings.setValue(DatabaseNameKey, m_databaseEdit->text());
        settings.setValue(UserNameKey, m_userEdit->text());
        if (withoutPassword) {
            forgetPassword(settings);
        }
    }
    if (keepPassword || withoutPassword) {
        finishSaving(this);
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

void DatabaseConfigWindow::forgetPassword(QSettings& settings)
{
    // No password is wanted: a clear-text key left behind would still be
    // used for connecting, so it goes whether or not the store answers.
    settings.remove(PasswordKey);
    // An entry left in the store would be used instead of no password. When
    // the store cannot be reached, nothing can read that entry either, so
    // there is nothing to warn about: a connection without password needs
    // no credential store at all.
    QString error;
    if (!PasswordStore::deletePassword(m_hostEdit->text(), m_databaseEdit->text(),
                                       m_userEdit->text(), &error)) {
        qDebug() << "No stored database password removed:" << error;
    }
}
