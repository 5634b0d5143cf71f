#ifndef CONNECTIONDEADLINE_H
#define CONNECTIONDEADLINE_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QSqlDatabase;

// Ends a connection's wait for its server once a time has passed. libpq
// waits for a reply as long as its socket stays open, and a server that
// stops answering while its host still acknowledges every packet (a backend
// that hangs or was stopped) holds the storage thread, and with it every
// later request and the shutdown, for ever. On expiry a thread of the
// deadline's own shuts the connection's socket down, so the statement that
// waits fails at once and leaves a broken connection for the next request
// to replace. The deadline holds a duplicate of the socket, so that what it
// shuts down is that connection even after libpq has let go of it.
class ConnectionDeadline
{
public:
    ConnectionDeadline(const QSqlDatabase& database, std::chrono::milliseconds limit);
    ~ConnectionDeadline();

    ConnectionDeadline(const ConnectionDeadline&) = delete;
    ConnectionDeadline& operator=(const ConnectionDeadline&) = delete;

    bool expired() const;

private:
    int m_socket = -1;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::atomic<bool> m_expired{false};
    std::thread m_watch;
};

#endif
