/*
 * Feeds a roaster one reading and waits on its recording times, and triggers a window's save
 * action with the file dialog answered beforehand, so that tests can compare the bytes that were
 * written.
 */
#include "support/RoastRecording.h"

#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Device.h"
#include "roasting/Roaster.h"
#include "support/FileDialogAnswer.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace RoastRecording {

bool recordUntil(Roaster* roaster, qint64 milliseconds, double reading)
{
    roaster->devices().first()->getChannel(0)->input(
        Measurement{roaster->operationClock()->current(), reading});
    // The spy sees only emissions from here on, so a batch already past the given time still has
    // to report once more.
    QSignalSpy times(roaster, &Roaster::newRecordingTime);
    return QTest::qWaitFor(
        [&] { return !times.isEmpty() && times.constLast().first().toLongLong() >= milliseconds; },
        20000);
}

QByteArray savedThrough(QWidget* window, const QString& fileName)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == QLatin1String("&Save")) {
            // trigger() runs directly connected slots before it returns, so the answer has to be
            // in place first.
            answerFileDialog(fileName);
            action->trigger();
            break;
        }
    }
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not saved)");
}

} // namespace RoastRecording
