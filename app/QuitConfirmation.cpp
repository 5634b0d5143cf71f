#include "app/QuitConfirmation.h"

#include "app/LaunchWindow.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

namespace {

bool recording(const Roaster* roaster)
{
    // A window may have no roaster, as the launcher before its first press; that counts as not
    // recording.
    return roaster && roaster->isRecording();
}

// An ended batch that no batch window has taken yet can still be saved by
// one, until the next batch starts or the application goes.
bool holdsUntakenBatch(const Roaster* roaster)
{
    return roaster && !roaster->isRecording() && roaster->awaitsBatchWindow();
}

// A window that quits the application when it is the last one to close.
bool countsAsMainWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    // Qt does not keep the application running for a window with a parent, such as a dialog, so it
    // does not count.
    return widget->isWindow() && widget->isVisible() && !widget->parentWidget()
        && widget->testAttribute(Qt::WA_QuitOnClose) && type != Qt::Popup && type != Qt::ToolTip
        && type != Qt::Desktop;
}

} // namespace

QuitConfirmation::QuitConfirmation(QObject* parent)
    : QObject(parent)
{
}

QString QuitConfirmation::unsavedWork()
{
    // A closed window no longer counts: its roaster, if nobody else shows
    // it, is going as well.
    bool batchRecorded = false;
    bool batchUnsaved = false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* widget : windows) {
        if (!widget->isVisible()) {
            continue;
        }
        const Roaster* roaster = nullptr;
        if (const auto* roasting = qobject_cast<const RoastingWindow*>(widget)) {
            roaster = roasting->getMachine();
        } else if (const auto* batch = qobject_cast<const NewBatchWindow*>(widget)) {
            roaster = batch->roaster();
            batchUnsaved |= batch->holdsUnsavedBatch();
        } else if (const auto* launcher = qobject_cast<const LaunchWindow*>(widget)) {
            roaster = launcher->currentRoaster();
        }
        batchRecorded |= recording(roaster);
        batchUnsaved |= holdsUntakenBatch(roaster);
    }
    if (batchRecorded) {
        return tr("A batch is being recorded. Quit anyway?");
    }
    if (batchUnsaved) {
        return tr("A batch is not saved. Quit anyway?");
    }
    return {};
}

bool QuitConfirmation::eventFilter(QObject* watched, QEvent* event)
{
    // The box runs a nested event loop whose events come through here too; without m_asking they
    // could open a second box.
    if (m_asking || m_quitApproved) {
        return false;
    }
    if (event->type() == QEvent::Quit) {
        if (confirm(QApplication::activeWindow())) {
            // The quit closes every window next; the last of them must not
            // ask again. Should a window refuse, the next request asks.
            m_quitApproved = true;
            QTimer::singleShot(0, this, [this] { m_quitApproved = false; });
            return false;
        }
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        // The window check comes first, so closing one of several main windows never builds a
        // question.
        if (closesTheLastWindow(window) && !confirm(window)) {
            event->ignore();
            return true;
        }
    }
    return false;
}

bool QuitConfirmation::closesTheLastWindow(const QWidget* window)
{
    // With this Qt setting off, closing the last window does not quit, so there is nothing to ask.
    if (!QGuiApplication::quitOnLastWindowClosed() || !countsAsMainWindow(window)) {
        return false;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        // With two main windows open, closing one finds the other here; closing the second finds
        // none and counts as the last.
        if (other != window && countsAsMainWindow(other)) {
            return false;
        }
    }
    return true;
}

bool QuitConfirmation::confirm(QWidget* parent)
{
    const QString question = unsavedWork();
    if (question.isEmpty()) {
        return true;
    }
    m_asking = true;
    QMessageBox box(QMessageBox::Question, tr("Quit Marvok"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    // Anything other than Yes keeps the application running.
    const bool quit = box.exec() == QMessageBox::Yes;
    m_asking = false;
    return quit;
}
