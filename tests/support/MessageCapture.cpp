/*
 * Installs a static function as Qt's message handler and routes messages to the live object
 * through a file-level pointer, with a mutex guarding the list.
 */
#include "support/MessageCapture.h"

#include <QMutexLocker>

namespace {
MessageCapture* active = nullptr;
}

MessageCapture::MessageCapture()
{
    // Set before the handler is installed, because the handler dereferences it unchecked.
    active = this;
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
    active = nullptr;
}

QStringList MessageCapture::messages() const
{
    QMutexLocker locker(&m_mutex);
    return m_messages;
}

void MessageCapture::clear()
{
    QMutexLocker locker(&m_mutex);
    m_messages.clear();
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    Q_UNUSED(type);
    Q_UNUSED(context);
    QMutexLocker locker(&active->m_mutex);
    active->m_messages.append(message);
}
