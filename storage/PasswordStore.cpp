/*
 * Keeps database passwords in the platform's credential store through QtKeychain, with reading,
 * writing and removal each in a blocking and a callback form. Both forms go through startJob,
 * which posts the work to one shared helper thread and gets an Outcome back from it. The blocking
 * form waits for that Outcome on a semaphore in runJob; the callback form passes it through a
 * JobNotifier to the thread of the caller's context. User, host and database together select the
 * entry, so a read or removal must be given the same three values as the write.
 */
#include "storage/PasswordStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QSettings>
#include <QThread>
#include <QTimer>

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
// Both pointers are set and cleared together under keychainMutex; null means that no thread is
// running and the next post has to start one.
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
    // The thread has ended by now, so no event loop can still be using the context and it may be
    // deleted from this thread.
    delete keychainContext;
    delete keychainThread;
    keychainContext = nullptr;
    keychainThread = nullptr;
}

// Queues work for the keychain thread, starting that thread if needed, and returns without
// waiting. On false the work was not queued and its callback will never come, so the caller has to
// report the failure itself.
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
        // A queued call runs in the thread its receiver lives in, so the context must be moved
        // before anything is posted to it.
        keychainContext->moveToThread(keychainThread);
        keychainThread->start();
        qAddPostRoutine(stopKeychainThread);
    }
    return QMetaObject::invokeMethod(keychainContext, std::move(work), Qt::QueuedConnection);
}

// For a write or removal, Found simply means that the job succeeded, and the password is empty.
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

// Leaves the status at its default, which is Failed.
Outcome failure(const QString& errorText)
{
    Outcome failed;
    failed.errorText = errorText;
    return failed;
}

enum class JobKind { Read, Write, Delete };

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
        // The job deletes itself once it has finished, so the handler below must copy out what it
        // needs and nobody may keep the pointer.
        job->setAutoDelete(true);
        job->setKey(account);
        QObject::connect(
            job, &QKeychain::Job::finished, job, [kind, finished](QKeychain::Job* done) {
                // Only a read job carries text to return; for the other kinds the cast gives null
                // and the password stays empty.
                const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done);
                Outcome outcome = outcomeOf(*done, read ? read->textData() : QString());
                // A removal wants the entry gone, so a missing one counts as success. Without
                // this, deleting the same account twice would report a failure the second time.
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
    // Shared with the job's callback, so that it outlives this call after a timeout: if the wait
    // ends at 5000 ms and the answer comes at 6000 ms, the callback still writes into valid memory
    // and then drops the last reference.
    auto pending = std::make_shared<Pending>();
    const bool started = startJob(kind, account, password, [pending](const Outcome& outcome) {
        // The outcome has to be stored before the release, because the waiting thread reads it as
        // soon as it gets the semaphore.
        pending->outcome = outcome;
        pending->done.release();
    });
    if (!started) {
        return failure(QStringLiteral("The credential store needs an application object"));
    }
    // Running out of time ends only the wait, not the job: a write or removal reported as failed
    // here may still take effect later.
    if (!pending->done.tryAcquire(1, timeoutMs)) {
        return failure(QStringLiteral("The credential store did not answer in time"));
    }
    return pending->outcome;
}

// Overwrites errorText on success too, with an empty string; a null errorText is allowed.
bool reportWrite(const Outcome& outcome, QString* errorText)
{
    if (errorText) {
        *errorText = outcome.errorText;
    }
    return outcome.status == Status::Found;
}

// Hands a job's outcome to the caller's callback in the context's thread,
// once: the answer or, first, the timeout. It lives until the job has
// answered, so the keychain thread never posts to a deleted object.
class JobNotifier : public QObject
{
public:
    JobNotifier(QObject* context, Finished done)
        : m_context(context)
        , m_done(std::move(done))
    {
        // Queued calls and timers run in the notifier's thread, so after this move deliver runs
        // only in the context's thread and m_delivered needs no lock. The context must not be null
        // here.
        moveToThread(context->thread());
    }

    void deliver(const Outcome& outcome)
    {
        if (m_delivered) {
            return;
        }
        // Set before the callback runs, so that a second outcome arriving while the callback spins
        // an event loop is dropped.
        m_delivered = true;
        if (m_context) {
            m_done(outcome);
        }
    }

private:
    // Turns null when the context is destroyed, and deliver then discards the outcome.
    QPointer<QObject> m_context;
    Finished m_done;
    bool m_delivered = false;
};

// Starts a job whose outcome goes to done in context's thread; a negative
// timeout waits for the answer however long it takes.
void startNotifyingJob(JobKind kind, const QString& account, const QString& password,
                       QObject* context, Finished done, int timeoutMs)
{
    auto* notifier = new JobNotifier(context, std::move(done));
    // Posting even the failure to start keeps done from being called before startNotifyingJob has
    // returned.
    const auto answer = [notifier](const Outcome& outcome) {
        QMetaObject::invokeMethod(
            notifier,
            [notifier, outcome] {
                notifier->deliver(outcome);
                notifier->deleteLater();
            },
            Qt::QueuedConnection);
    };
    if (!startJob(kind, account, password, answer)) {
        answer(failure(QStringLiteral("The credential store needs an application object")));
        return;
    }
    if (timeoutMs >= 0) {
        // The timeout delivers but does not delete, since a late answer still needs the notifier
        // as its receiver. With 5000 ms, an answer at 2000 ms deletes the notifier and so cancels
        // this timer; one at 7000 ms finds m_delivered set and only does the deletion.
        QTimer::singleShot(timeoutMs, notifier, [notifier] {
            notifier->deliver(
                failure(QStringLiteral("The credential store did not answer in time")));
        });
    }
}

} // namespace

QString PasswordStore::serviceName()
{
    return QStringLiteral("Marvok");
}

// User anna, host db1 and database shop give "database:anna@db1/shop". Entries already saved are
// looked up by this string, so a changed format would no longer find them. The three-argument arg
// fills all places in one pass, so a "%2" inside a user name stays as it is.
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
    // A stored password wins even when it is empty; the settings are then not consulted.
    if (stored.status == Status::Found) {
        return stored.password;
    }
    // A missing entry is an ordinary case and falls through silently; only a store that could not
    // be read is logged.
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
    // No timeout: the store may first ask the user to unlock or create a
    // keyring, which takes as long as the user takes.
    startNotifyingJob(
        JobKind::Write, accountName(hostName, databaseName, userName), password, context,
        [done](const Outcome& outcome) {
            done(outcome.status == Status::Found, outcome.errorText);
        },
        -1);
}

void PasswordStore::readPassword(const QString& hostName, const QString& databaseName,
                                 const QString& userName, QObject* context,
                                 std::function<void(const Outcome& outcome)> done, int timeoutMs)
{
    startNotifyingJob(JobKind::Read, accountName(hostName, databaseName, userName), QString(),
                      context, std::move(done), timeoutMs);
}

bool PasswordStore::deletePassword(const QString& hostName, const QString& databaseName,
                                   const QString& userName, QString* errorText, int timeoutMs)
{
    return reportWrite(runJob(JobKind::Delete, accountName(hostName, databaseName, userName),
                              QString(), timeoutMs),
                       errorText);
}

void PasswordStore::deletePassword(const QString& hostName, const QString& databaseName,
                                   const QString& userName, QObject* context,
                                   std::function<void(bool ok, const QString& errorText)> done,
                                   int timeoutMs)
{
    startNotifyingJob(
        JobKind::Delete, accountName(hostName, databaseName, userName), QString(), context,
        [done](const Outcome& outcome) {
            done(outcome.status == Status::Found, outcome.errorText);
        },
        timeoutMs);
}
