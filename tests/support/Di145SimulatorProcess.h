#ifndef DI145SIMULATORPROCESS_H
#define DI145SIMULATORPROCESS_H

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the DI-145 simulator from the build's tools directory on a link path,
// with its command log in a file next to the link.
class Di145SimulatorProcess
{
public:
    Di145SimulatorProcess(const QString& linkPath, const QStringList& options);
    ~Di145SimulatorProcess();
    Di145SimulatorProcess(const Di145SimulatorProcess&) = delete;
    Di145SimulatorProcess& operator=(const Di145SimulatorProcess&) = delete;

    static QString program();

    // Starts it and waits until the link is published.
    bool start();
    // Ends it the way a pulled cable would: the link goes, the port dies.
    void stop();
    // One of the simulator's control commands ("garbage 500", "unplug 300").
    void command(const QString& text);
    // The commands and events logged so far, one per line.
    QStringList log() const;
    QString linkPath() const;

private:
    QString m_linkPath;
    QString m_logPath;
    QStringList m_options;
    QProcess m_process;
};

#endif
