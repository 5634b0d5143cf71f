#ifndef PASSWORDSTORE_H
#define PASSWORDSTORE_H

#include <QString>

#include <functional>

class QObject;

// The database password in the platform's credential store.
//
// A password is kept per connection: the entry's account names the database
// user, host and database, so a password saved for one set of connection
// settings is not offered to another. Nothing here ever logs a password.
//
// Every credential-store job runs on one long-lived helper thread (the
// credential library queues its jobs through a single queue that only one
// thread may use). The calls below may be made from any thread that has no
// other way into that library: the blocking ones wait on a semaphore with a
// timeout, never in an event loop of their own, so they are safe on the
// storage thread; the callback forms return at once and are meant for the GUI.
// An application object must exist while they are used.
class PasswordStore
{
public:
    enum class Status {
        Found, // the store holds a password for the connection
        NotFound, // the store answered and holds none
        Failed // no store, access denied, or no answer in time
    };

    struct Outcome
    {
        Status status = Status::Failed;
        QString password;
        QString errorText; // the store's own reason; never contains the password
    };

    static const int DefaultTimeoutMs = 5000;

    // The names under which the store files the entry.
    static QString serviceName();
    static QString accountName(const QString& hostName, const QString& databaseName,
                               const QString& userName);

    // Blocking read from the credential store alone.
    static Outcome readPassword(const QString& hostName, const QString& databaseName,
                                const QString& userName, int timeoutMs = DefaultTimeoutMs);

    // Read with a callback: returns at once; done(outcome) is called in
    // context's thread when the store has answered, or with Status::Failed
    // once timeoutMs have passed without an answer (a later answer is then
    // dropped), and not at all when context has been destroyed by then.
    static void readPassword(const QString& hostName, const QString& databaseName,
                             const QString& userName, QObject* context,
                             std::function<void(const Outcome& outcome)> done,
                             int timeoutMs = DefaultTimeoutMs);

    // The password to connect with: the store's, or, when the store holds
    // none or cannot be read, the "password" key of the settings group
    // "database" (empty when that is absent as well).
    static QString connectionPassword(const QString& hostName, const QString& databaseName,
                                      const QString& userName, int timeoutMs = DefaultTimeoutMs);

    // Blocking write. Returns true once the store has saved it; on false,
    // errorText (when given) tells why.
    static bool writePassword(const QString& hostName, const QString& databaseName,
                              const QString& userName, const QString& password,
                              QString* errorText = nullptr, int timeoutMs = DefaultTimeoutMs);

    // Write with a callback: returns at once; done(ok, errorText) is called in
    // context's thread when the store has answered, and not at all when
    // context has been destroyed by then.
    static void writePassword(const QString& hostName, const QString& databaseName,
                              const QString& userName, const QString& password, QObject* context,
                              std::function<void(bool ok, const QString& errorText)> done);

    // Blocking removal; removing an entry that does not exist succeeds.
    static bool deletePassword(const QString& hostName, const QString& databaseName,
                               const QString& userName, QString* errorText = nullptr,
                               int timeoutMs = DefaultTimeoutMs);

    // Removal with a callback, under the rules of the callback read.
    static void deletePassword(const QString& hostName, const QString& databaseName,
                               const QString& userName, QObject* context,
                               std::function<void(bool ok, const QString& errorText)> done,
                               int timeoutMs = DefaultTimeoutMs);
};

#endif
