#ifndef ISOLATEDSETTINGS_H
#define ISOLATEDSETTINGS_H

#include <QTemporaryDir>

// Points the settings store at a fresh temporary directory for the life of
// the object. Create it before the application object, so that no settings
// object ever sees the user's real store.
class IsolatedSettings
{
public:
    IsolatedSettings();
    ~IsolatedSettings();

    QString configHome() const;
    // Removes every key from the store, for tests that need a clean slate.
    static void clear();

private:
    QTemporaryDir m_directory;
    QByteArray m_previous;
};

#endif
