/*
 * Opens a listening Unix socket on which accept() is never called, so clients can connect but get
 * no reply.
 */
#include "support/SilentServer.h"

#include <QByteArray>
#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SilentServer::SilentServer(const QString& path)
    : m_socket(::socket(AF_UNIX, SOCK_STREAM, 0))
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must leave room for its terminating null; otherwise m_listening stays false.
    if (m_socket < 0 || size_t(name.size()) >= sizeof(address.sun_path)) {
        return;
    }
    qstrcpy(address.sun_path, name.constData());
    // bind() fails when the path already exists.
    m_listening = ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::listen(m_socket, 16) == 0;
}

SilentServer::~SilentServer()
{
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

bool SilentServer::isListening() const
{
    return m_listening;
}
