/*
 * Runs openTestConnection on a pool thread and hands its text back through a future watcher, whose
 * finished handler runs in the thread of the ConnectionTest. An empty text means the connection
 * opened, and becomes passed = true.
 */
#include "app/ConnectionTest.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtConcurrent>

namespace {

const QString TestConnectionName = QStringLiteral("testConnection");

// The test connection has one name, so tests of several windows take turns.
QMutex testConnectionMutex;

// Empty when the connection opened; otherwise why it did not.
QString openTestConnection(const QString& hostName, const QString& databaseName,
                           const QString& userName, const QString& password)
{
    QMutexLocker locker(&testConnectionMutex);
    QString reason;
    {
        // The handle lives in a block of its own because removeDatabase must not run while a
        // QSqlDatabase for that name still exists.
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), TestConnectionName);
        database.setHostName(hostName);
        database.setDatabaseName(databaseName);
        database.setUserName(userName);
        database.setPassword(password);
        // The timeout is in seconds; it also bounds how long a waiting test is held up by the
        // mutex.
        database.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (!database.open()) {
            reason = database.lastError().text().trimmed();
            // An empty reason would count as success, so a failure without any text gets one here.
            if (reason.isEmpty()) {
                reason = QStringLiteral("the connection could not be opened");
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(TestConnectionName);
    return reason;
}

} // namespace

ConnectionTest::ConnectionTest(QObject* parent)
    : QObject(parent)
    , m_watcher(new QFutureWatcher<QString>(this))
{
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QString reason = m_watcher->result();
        emit finished(reason.isEmpty(), reason);
    });
}

void ConnectionTest::start(const QString& hostName, const QString& databaseName,
                           const QString& userName, const QString& password)
{
    // A start during a running test is ignored and gets no finished signal of its own.
    if (isRunning()) {
        return;
    }
    // The strings are copied into the task, so the caller's may change or go meanwhile.
    m_watcher->setFuture(
        QtConcurrent::run(openTestConnection, hostName, databaseName, userName, password));
}

bool ConnectionTest::isRunning() const
{
    return m_watcher->isRunning();
}
