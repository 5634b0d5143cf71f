#ifndef PHIDGET22SIMULATION_H
#define PHIDGET22SIMULATION_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Points the Phidget22 binding at the simulated library of the build's tools
// directory, with a scenario and a call log of its own. Create it before the
// Phidget22Wrapper: the wrapper loads the library and the library reads the
// scenario when it starts. The simulated hardware starts afresh once every
// manager and sensor is closed, so one test process may play several.
class Phidget22Simulation
{
public:
    // variant: "" for the complete library, or "nosetdatainterval",
    // "nogetchannel" for one that lacks that entry point.
    explicit Phidget22Simulation(const QString& scenario, const QString& variant = QString());
    ~Phidget22Simulation();
    Phidget22Simulation(const Phidget22Simulation&) = delete;
    Phidget22Simulation& operator=(const Phidget22Simulation&) = delete;

    static QString libraryPath(const QString& variant = QString());
    // Makes the binding find no library at all.
    static void pointAtNoLibrary();
    // One line per library call: the function, the handle and the arguments.
    QStringList callLog() const;
    QStringList callLog(const QString& function) const;
    // Lets the hardware go on past the scenario's line "<ms> await <name>".
    void release(const QString& name) const;

private:
    QTemporaryDir m_directory;
};

#endif
