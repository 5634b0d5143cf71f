#include "storage/ConnectionDeadline.h"

#include "storage/PostgresHandle.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A duplicate of the PostgreSQL connection's socket, -1 when it has none.
int duplicateSocket(const QSqlDatabase& database)
{
    PGconn* connection = postgresConnection(database);
    const int socket = connection ? PQsocket(connection) : -1;
    return socket < 0 ? -1 : fcntl(socket, F_DUPFD_CLOEXEC, 0);
}

} // namespace

ConnectionDeadline::ConnectionDeadline(const QSqlDatabase& database,
                                       std::chrono::milliseconds limit)
    : m_socket(duplicateSocket(database))
{
    // Without a socket there is nothing to wait for: statements fail at once.
    if (m_socket < 0) {
        return;
    }
    m_watch = std::thread([this, limit] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_finished.wait_for(lock, limit, [this] { return m_done; })) {
            m_expired = true;
            ::shutdown(m_socket, SHUT_RDWR);
        }
    });
}

ConnectionDeadline::~ConnectionDeadline()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_finished.notify_one();
    if (m_watch.joinable()) {
        m_watch.join();
    }
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

bool ConnectionDeadline::expired() const
{
    return m_expired;
}
