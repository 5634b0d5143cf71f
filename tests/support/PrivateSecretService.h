#ifndef PRIVATESECRETSERVICE_H
#define PRIVATESECRETSERVICE_H

#include <QString>
#include <QTemporaryDir>

// A secret service of the test's own: a session bus and an unlocked
// gnome-keyring on it, keyring files in a temporary directory. Pausing it
// plays a credential store that answers late, as one does while it asks the
// user to unlock or create a keyring; other tests sharing the run's store
// are not held up by that.
//
// start() points the process's session bus at it, so call it before
// anything in the process has used the session bus (before the application
// object, whose storage thread reads the password at once). The destructor
// ends both processes.
class PrivateSecretService
{
public:
    PrivateSecretService() = default;
    ~PrivateSecretService();

    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    bool start();
    QString errorString() const;

    // Stops and continues the keyring process.
    bool pause();
    bool resume();

private:
    bool startBus();
    bool startKeyring();
    bool findKeyringProcess();

    QTemporaryDir m_directory;
    QString m_busAddress;
    qint64 m_busPid = 0;
    qint64 m_keyringPid = 0;
    QString m_error;
};

#endif
