#ifndef ROASTRECORDING_H
#define ROASTRECORDING_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QWidget;
class Roaster;

// Recording a batch on a roaster whose first device has a channel, and
// reading back what a window's "&Save" writes.
namespace RoastRecording {

// Lets a batch record until its batch time has reached the given time, and
// keeps a reading of that value coming for every tick to record.
bool recordUntil(Roaster* roaster, qint64 milliseconds, double reading);

// What the window's "&File" > "&Save" writes to fileName; "(not saved)"
// when nothing was written.
QByteArray savedThrough(QWidget* window, const QString& fileName);

} // namespace RoastRecording

#endif
