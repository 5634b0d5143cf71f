#ifndef QUITCONFIRMATION_H
#define QUITCONFIRMATION_H

#include <QObject>
#include <QString>

class QWidget;

// Asks before the application quits while a batch is being recorded or a
// batch window holds a batch not yet saved: on every quit request ("&Quit"
// of any window, Ctrl+Q, the session ending) and on the close of the last
// window, which quits as well. Installed once on the application object, so
// no window needs to know. A window closed while others stay open is not
// asked about.
class QuitConfirmation : public QObject
{
    Q_OBJECT

public:
    explicit QuitConfirmation(QObject* parent = nullptr);

    // The question to ask about the work the open windows hold; empty when
    // quitting loses nothing.
    static QString unsavedWork();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool confirm(QWidget* parent);
    static bool closesTheLastWindow(const QWidget* window);

    bool m_asking = false;
    // Set from an approved quit request until it has closed every window.
    bool m_quitApproved = false;
};

#endif
