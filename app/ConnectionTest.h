#ifndef CONNECTIONTEST_H
#define CONNECTIONTEST_H

#include <QFutureWatcher>
#include <QObject>
#include <QString>

// Tries connection settings on a short connection of its own, off the GUI
// thread: a server that does not answer is waited for up to its connect
// timeout, during which the windows and the roaster's ticks carry on. The
// test neither touches the storage connection nor runs the schema check.
class ConnectionTest : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionTest(QObject* parent = nullptr);

    void start(const QString& hostName, const QString& databaseName, const QString& userName,
               const QString& password);
    bool isRunning() const;

signals:
    // reason is the server's or the driver's text when the test failed.
    void finished(bool passed, const QString& reason);

private:
    QFutureWatcher<QString>* m_watcher;
};

#endif
