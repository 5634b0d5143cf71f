#ifndef POSTGRESPROXY_H
#define POSTGRESPROXY_H

#include <QObject>
#include <QTemporaryDir>

class QLocalServer;
class QLocalSocket;

// Stands between a client and a PostgreSQL server on their Unix sockets and
// loses, once, the commit of a transaction or the server's answer to it, as
// a network that fails at that moment would. A client reaches the server
// through it with directory() as its host name, in the event loop of the
// thread that made the proxy.
//
//     PostgresProxy proxy(database.hostName());
//     QVERIFY(proxy.listen());
//     proxy.loseNext(PostgresProxy::Loss::CommitAnswer);
class PostgresProxy : public QObject
{
    Q_OBJECT

public:
    enum class Loss {
        Nothing,
        // The commit never reaches the server: the transaction is rolled back.
        Commit,
        // The server commits, but its answer never reaches the client.
        CommitAnswer,
    };

    explicit PostgresProxy(const QString& serverDirectory, QObject* parent = nullptr);
    ~PostgresProxy() override;

    bool listen();
    QString directory() const;

    // Both ends of the connection that carries the next commit are cut at
    // the point the loss names.
    void loseNext(Loss loss);
    bool lost() const;

private:
    void connectClient();
    void forwardFromClient(QLocalSocket* client, QLocalSocket* server);
    void forwardFromServer(QLocalSocket* server, QLocalSocket* client);
    void cut(QLocalSocket* client, QLocalSocket* server);

    QString m_serverSocket;
    QTemporaryDir m_directory;
    QLocalServer* m_listener;
    Loss m_loss = Loss::Nothing;
    // The connection whose commit went to the server, awaiting its answer.
    QLocalSocket* m_committing = nullptr;
    bool m_lost = false;
};

#endif
