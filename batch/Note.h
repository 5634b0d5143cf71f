#ifndef NOTE_H
#define NOTE_H

#include <QList>
#include <QMetaType>
#include <QString>

// A text note at a batch time in milliseconds.
struct Note
{
    qint64 time = 0;
    QString text;
};

Q_DECLARE_METATYPE(Note)
Q_DECLARE_METATYPE(QList<Note>)

#endif
