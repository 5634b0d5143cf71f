#ifndef REPORTPOSTBOX_H
#define REPORTPOSTBOX_H

#include <functional>
#include <memory>

class QObject;

// Where a report thread hands its results to the GUI thread: calls posted
// here run there, in the event loop, with the context object, until the
// GUI thread closes the box. Closing is final: a call posted before and
// still on its way is dropped too. Close it before the context goes.
class ReportPostBox : public std::enable_shared_from_this<ReportPostBox>
{
public:
    static std::shared_ptr<ReportPostBox> create(QObject* context);
    explicit ReportPostBox(QObject* context);

    ReportPostBox(const ReportPostBox&) = delete;
    ReportPostBox& operator=(const ReportPostBox&) = delete;

    // From any thread. The call, and what it holds, is destroyed in the
    // GUI thread, whether it ran or was dropped; one posted to a closed box
    // at once.
    void post(std::function<void()> call);
    // In the GUI thread. No posted call runs after this returns.
    void close();
    bool isOpen() const;

private:
    // Null once the box is closed.
    QObject* m_context;
};

#endif
