/*
 * Carries a window's geometry from one session to the next: the constructor restores it and
 * closeEvent() saves it, both under the group named by the window's key. An empty key turns both
 * off.
 */
#include "widgets/MarvokWindow.h"

#include "widgets/OperatorSwitcher.h"

#include <QCloseEvent>
#include <QSettings>
#include <QStatusBar>

namespace {

const QString GeometryKey = QStringLiteral("geometry");

} // namespace

MarvokWindow::MarvokWindow(const QString& windowSettingsKey)
    : QMainWindow(nullptr)
    , m_windowSettingsKey(windowSettingsKey)
{
    statusBar()->addWidget(new OperatorSwitcher);
    if (m_windowSettingsKey.isEmpty()) {
        return;
    }
    QSettings settings;
    settings.beginGroup(m_windowSettingsKey);
    if (settings.contains(GeometryKey)) {
        // Stored data that cannot be restored leaves the flag false, so resizeUnlessRestored()
        // still applies the first size.
        m_geometryRestored = restoreGeometry(settings.value(GeometryKey).toByteArray());
    }
}

void MarvokWindow::resizeUnlessRestored(const QSize& size)
{
    if (!m_geometryRestored) {
        resize(size);
    }
}

QString MarvokWindow::windowSettingsKey() const
{
    return m_windowSettingsKey;
}

void MarvokWindow::closeEvent(QCloseEvent* event)
{
    if (!m_windowSettingsKey.isEmpty()) {
        QSettings settings;
        settings.beginGroup(m_windowSettingsKey);
        settings.setValue(GeometryKey, saveGeometry());
    }
    QMainWindow::closeEvent(event);
    // Deletion is deferred because the window is still handling this event. It also means that the
    // window has to be created with new.
    if (event->isAccepted()) {
        deleteLater();
    }
}

void MarvokWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        update();
    }
    QMainWindow::changeEvent(event);
}
