#include "reports/ReportPostBox.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace {

// Guards every box's context against going while a call is posted to it,
// and orders each call after its posting: the GUI thread takes it before
// it touches a call, run or dropped. (The event queue's own lock would do,
// but a thread sanitizer does not see it.)
std::mutex& posting()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::shared_ptr<ReportPostBox> ReportPostBox::create(QObject* context)
{
    return std::make_shared<ReportPostBox>(context);
}

ReportPostBox::ReportPostBox(QObject* context)
    : m_context(context)
{
}

void ReportPostBox::post(std::function<void()> call)
{
    const std::lock_guard<std::mutex> lock(posting());
    if (!m_context) {
        return;
    }
    QMetaObject::invokeMethod(
        m_context,
        [box = shared_from_this(), call = std::move(call)] {
            // isOpen() takes the lock, which orders the call after its posting.
            if (box->isOpen()) {
                call();
            }
        },
        Qt::QueuedConnection);
}

void ReportPostBox::close()
{
    const std::lock_guard<std::mutex> lock(posting());
    m_context = nullptr;
}

bool ReportPostBox::isOpen() const
{
    const std::lock_guard<std::mutex> lock(posting());
    return m_context != nullptr;
}
