/*
 * Redirects XDG_CONFIG_HOME to a temporary directory in the constructor and puts the earlier value
 * back in the destructor, where an empty earlier value counts as unset.
 */
#include "support/IsolatedSettings.h"

#include <QSettings>

IsolatedSettings::IsolatedSettings()
    : m_previous(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", m_directory.path().toLocal8Bit());
}

IsolatedSettings::~IsolatedSettings()
{
    if (m_previous.isEmpty()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", m_previous);
    }
}

QString IsolatedSettings::configHome() const
{
    return m_directory.path();
}

void IsolatedSettings::clear()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}
