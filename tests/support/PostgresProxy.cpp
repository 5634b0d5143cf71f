/*
 * Listens on a socket in a temporary directory, opens one server connection for each client and
 * copies bytes both ways. While a loss is armed, client data is searched for the commit message.
 * Depending on the loss, the connection is cut before that message is forwarded or when the server
 * next sends something. The loss must be armed before the commit passes through.
 */
#include "support/PostgresProxy.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// The simple-query message that QPSQL sends to commit a transaction.
const QByteArray CommitMessage("Q\0\0\0\x0b"
                               "COMMIT\0",
                               12);

QString socketIn(const QString& directory)
{
    // Sockets are listed only with the System filter, and the leading dot makes them hidden as
    // well.
    const QStringList sockets =
        QDir(directory).entryList({QStringLiteral(".s.PGSQL.*")}, QDir::System | QDir::Hidden);
    for (const QString& name : sockets) {
        if (!name.endsWith(QLatin1String(".lock"))) {
            return QDir(directory).filePath(name);
        }
    }
    // With no socket found, the name for PostgreSQL's default port is used.
    return QDir(directory).filePath(QStringLiteral(".s.PGSQL.5432"));
}

} // namespace

PostgresProxy::PostgresProxy(const QString& serverDirectory, QObject* parent)
    : QObject(parent)
    , m_serverSocket(socketIn(serverDirectory))
    , m_listener(new QLocalServer(this))
{
    connect(m_listener, &QLocalServer::newConnection, this, &PostgresProxy::connectClient);
}

PostgresProxy::~PostgresProxy() = default;

bool PostgresProxy::listen()
{
    // The client looks for the socket under the server's own name.
    const QString name = m_directory.filePath(QFileInfo(m_serverSocket).fileName());
    return m_directory.isValid() && m_listener->listen(name);
}

QString PostgresProxy::directory() const
{
    return m_directory.path();
}

void PostgresProxy::loseNext(Loss loss)
{
    m_loss = loss;
    m_lost = false;
}

bool PostgresProxy::lost() const
{
    return m_lost;
}

void PostgresProxy::connectClient()
{
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QLocalSocket* client = m_listener->nextPendingConnection()) {
        // As a child of the client socket, the server socket is deleted along with it.
        auto* server = new QLocalSocket(client);
        connect(client, &QLocalSocket::readyRead, server,
                [this, client, server] { forwardFromClient(client, server); });
        connect(server, &QLocalSocket::readyRead, client,
                [this, client, server] { forwardFromServer(server, client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(server, &QLocalSocket::disconnected, client, &QLocalSocket::disconnectFromServer);
        // Whatever the client sends before the server has accepted waits in
        // its socket until then.
        connect(server, &QLocalSocket::connected, client,
                [this, client, server] { forwardFromClient(client, server); });
        server->connectToServer(m_serverSocket);
    }
}

void PostgresProxy::forwardFromClient(QLocalSocket* client, QLocalSocket* server)
{
    if (server->state() != QLocalSocket::ConnectedState) {
        return;
    }
    const QByteArray data = client->readAll();
    // The message is 12 bytes: the type byte, then a length of 11 that covers its own 4 bytes and
    // the 7 of "COMMIT" with its closing zero.
    const qsizetype commit = m_loss == Loss::Nothing ? -1 : data.indexOf(CommitMessage);
    if (commit < 0) {
        server->write(data);
        return;
    }
    if (m_loss == Loss::Commit) {
        server->write(data.left(commit));
        // abort() drops unsent data, so what came before the commit is pushed out first.
        server->flush();
        cut(client, server);
        return;
    }
    server->write(data);
    // The next data from this server socket is taken as the commit's answer and dropped.
    m_committing = server;
}

void PostgresProxy::forwardFromServer(QLocalSocket* server, QLocalSocket* client)
{
    const QByteArray data = server->readAll();
    if (server == m_committing) {
        // The commit is done on the server; its answer goes nowhere.
        m_committing = nullptr;
        cut(client, server);
        return;
    }
    client->write(data);
}

void PostgresProxy::cut(QLocalSocket* client, QLocalSocket* server)
{
    // Disarming makes the loss happen once; commits on later connections pass through.
    m_loss = Loss::Nothing;
    m_lost = true;
    server->abort();
    client->abort();
    // Deletion is deferred because this runs inside a signal handler of one of the two sockets.
    client->deleteLater();
}
