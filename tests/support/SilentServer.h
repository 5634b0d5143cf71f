#ifndef SILENTSERVER_H
#define SILENTSERVER_H

#include <QString>

// A server socket that takes connections into its backlog and never
// answers them, as a host that has stopped responding. Made at a socket
// path such as "<directory>/.s.PGSQL.5432", it stands for a PostgreSQL
// server whose host is that directory.
class SilentServer
{
public:
    explicit SilentServer(const QString& path);
    ~SilentServer();

    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool isListening() const;

private:
    int m_socket;
    bool m_listening = false;
};

#endif
