#include "storage/PasswordStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSettings>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

using Outcome = PasswordStore::Outcome;
using Status = PasswordStore::Status;
using Finished = std::function<void(const Outcome&)>;

// QtKeychain hands every job to one process-wide queue object that is not
// thread-safe and that lives in the thread which used it first; a job also
// needs a running event loop in its own thread to finish. So all jobs run on
// this one thread, started on first use and stopped with the application.
QMutex keychainMutex;
QThread* keychainThread = nullptr;
QObject* keychainContext = nullptr;

void stopKeychainThread()
{
    QMutexLocker locker(&keychainMutex);
    if (!keychainThread) {
        return;
    }
    keychainThread->quit();
    keychainThread->wait();
    delete keychainContext;
    delete keychainThread;
    keychainContext = nullptr;
    keychainThread = nullptr;
}

bool postToKeychainThread(std::function<void()> work)
{
    QMutexLocker locker(&keychainMutex);
    if (!keychainThread) {
        if (!QCoreApplication::instance()) {
            return false;
        }
        keychainThread = new QThread;
        keychainThread->setObjectName(QStringLiteral("Credential store"));
        keychainContext = new QObject;
        keychainContext->moveToThread(keychainThread);
        keychainThread->start();
        qAddPostRoutine(stopKeychainThread);
    }
    return QMetaObject::invokeMethod(keychainContext, std::move(work), Qt::QueuedConnection);
}

Outcome outcomeOf(const QKeychain::Job& job, const QString& password)
{
    Outcome outcome;
    switch (job.error()) {
    case QKeychain::NoError:
        outcome.status = Status::Found;
        outcome.password = password;
        break;
    case QKeychain::EntryNotFound:
        outcome.status = Status::NotFound;
        break;
    default:
        outcome.status = Status::Failed;
        outcome.errorText = job.errorString();
        break;
    }
    return outcome;
}

enum class JobKind { Read, Write, Delete };

// Carries a write's outcome from the keychain thread to the caller's.
class WriteNotifier : public QObject
{
    Q_OBJECT

signals:
    void written(bool ok, const QString& errorText);
};

// Creates, runs and disposes of one job on the keychain thread; finished is
// called there with the job's outcome.
bool startJob(JobKind kind, const QString& account, const QString& password, Finished finished)
{
    return postToKeychainThread([kind, account, password, finished] {
        QKeychain::Job* job = nullptr;
        const QString service = PasswordStore::serviceName();
        switch (kind) {
        case JobKind::Read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case JobKind::Write: {
            auto* write = new QKeychain::WritePasswordJob(service);
            write->setTextData(password);
            job = write;
            break;
        }
        case JobKind::Delete:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        // A password must never end up in a plain file instead.
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(account);
        QObject::connect(
            job, &QKeychain::Job::finished, job, [kind, finished](QKeychain::Job* done) {
                const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done);
                Outcome outcome = outcomeOf(*done, read ? read->textData() : QString());
                if (kind == JobKind::Delete && outcome.status == Status::NotFound) {
                    outcome.status = Status::Found;
                }
                finished(outcome);
            });
        job->start();
    });
}

// Runs a job and waits for it without an event loop of the caller's own.
Outcome runJob(JobKind kind, const QString& account, const QString& password, int timeoutMs)
{
    struct Pending
    {
        QSemaphore done;
        Outcome outcome;
    };
    auto pending = std::make_shared<Pending>();
    const bool started = startJob(kind, account, password, [pending](const Outcome& outcome) {
        pending->outcome = outcome;
        pending->done.release();
    });
    if (!started) {
        Outcome failed;
        failed.errorText = QStringLiteral("The credential store needs an application object");
        return failed;
    }
    if (!pending->done.tryAcquire(1, timeoutMs)) {
        Outcome failed;
        failed.errorText = QStringLiteral("The credential store did not answer in time");
        return failed;
    }
    return pending->outcome;
}

bool reportWrite(const Outcome& outcome, QString* errorText)
{
    if (errorText) {
        *errorText = outcome.errorText;
    }
    return outcome.status == Status::Found;
}

} // namespace

QString PasswordStore::serviceName()
{
    return QStringLiteral("Marvok");
}

QString PasswordStore::accountName(const QString& hostName, const QString& databaseName,
                                   const QString& userName)
{
    return QStringLiteral("database:%1@%2/%3").arg(userName, hostName, databaseName);
}

PasswordStore::Outcome PasswordStore::readPassword(const QString& hostName,
                                                   const QString& databaseName,
                                                   const QString& userName, int timeoutMs)
{
    return runJob(JobKind::Read, accountName(hostName, databaseName, userName), QString(),
                  timeoutMs);
}

QString PasswordStore::connectionPassword(const QString& hostName, const QString& databaseName,
                                          const QString& userName, int timeoutMs)
{
    const Outcome stored = readPassword(hostName, databaseName, userName, timeoutMs);
    if (stored.status == Status::Found) {
        return stored.password;
    }
    if (stored.status == Status::Failed) {
        qDebug() << "Credential store not readable:" << stored.errorText;
    }
    QSettings settings;
    return settings.value(QStringLiteral("database/password")).toString();
}

bool PasswordStore::writePassword(const QString& hostName, const QString& databaseName,
                                  const QString& userName, const QString& password,
                                  QString* errorText, int timeoutMs)
{
    return reportWrite(
        runJob(JobKind::Write, accountName(hostName, databaseName, userName), password, timeoutMs),
        errorText);
}

void PasswordStore::writePassword(const QString& hostName, const QString& databaseName,
                                  const QString& userName, const QString& password,
                                  QObject* context,
                                  std::function<void(bool ok, const QString& errorText)> done)
{
    // The notifier stays alive until it has emitted; the connection to
    // context is what Qt drops safely when context goes first.
    auto* notifier = new WriteNotifier;
    QObject::connect(notifier, &WriteNotifier::written, context, std::move(done));
    const bool started =
        startJob(JobKind::Write, accountName(hostName, databaseName, userName), password,
                 [notifier](const Outcome& outcome) {
                     emit notifier->written(outcome.status == Status::Found, outcome.errorText);
                     notifier->deleteLater();
                 });
    if (!started) {
        QMetaObject::invokeMethod(
            notifier,
            [notifier] {
                emit notifier->written(false,
                                       QStringLiteral("The credential store needs an "
                                                      "application object"));
                notifier->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

bool PasswordStore::deletePassword(const QString& hostName, const QString& databaseName,
                                   const QString& userName, QString* errorText, int timeoutMs)
{
    return reportWrite(runJob(JobKind::Delete, accountName(hostName, databaseName, userName),
                              QString(), timeoutMs),
                       errorText);
}

#include "PasswordStore.moc"
