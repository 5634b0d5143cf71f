#ifndef TESTCLUSTER_H
#define TESTCLUSTER_H

#include <QString>
#include <QTemporaryDir>

// A private PostgreSQL cluster for tests that stop or restart their server;
// the shared cluster of the test run must never be stopped. Made with
// $MARVOK_PGCLUSTER under $MARVOK_TEST_SCRATCH; stopped and removed with
// the object.
//
//     TestCluster cluster;
//     QVERIFY2(cluster.start(), qPrintable(cluster.errorString()));
//     TestDatabase database(cluster.socketDirectory(), cluster.superUser());
class TestCluster
{
public:
    TestCluster();
    ~TestCluster();

    TestCluster(const TestCluster&) = delete;
    TestCluster& operator=(const TestCluster&) = delete;

    // Creates the cluster on first use, then starts it.
    bool start();
    bool stop();
    QString errorString() const;

    QString socketDirectory() const;
    QString superUser() const;
    // The server's log file.
    QString logFile() const;
    // Where its configuration files (pg_hba.conf) are.
    QString dataDirectory() const;

private:
    bool run(const QString& command);

    QTemporaryDir m_directory;
    QString m_clusterDirectory;
    bool m_initialised = false;
    QString m_error;
};

#endif
