#ifndef MARVOKWINDOW_H
#define MARVOKWINDOW_H

#include <QMainWindow>
#include <QString>

// The base of every main window: a top-level window that keeps its geometry
// under its own settings group, shows the operator switcher in its status
// bar and deletes itself once a close is accepted.
class MarvokWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MarvokWindow(const QString& windowSettingsKey);

    QString windowSettingsKey() const;

protected:
    // Gives the window its first size, until it has a stored geometry of its
    // own: a window laid out at its bare size hint can be too narrow for
    // what it later shows.
    void resizeUnlessRestored(const QSize& size);
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_windowSettingsKey;
    bool m_geometryRestored = false;
};

#endif
