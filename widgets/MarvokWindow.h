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
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_windowSettingsKey;
};

#endif
