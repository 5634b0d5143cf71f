#ifndef MESSAGECAPTURE_H
#define MESSAGECAPTURE_H

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects every debug-log message, from any thread, for the life of the
// object, so a test can check what was logged and also what was not.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable QMutex m_mutex;
    QStringList m_messages;
    QtMessageHandler m_previous;
};

#endif
