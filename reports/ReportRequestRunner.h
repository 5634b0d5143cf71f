#ifndef REPORTREQUESTRUNNER_H
#define REPORTREQUESTRUNNER_H

#include <QObject>

#include <functional>

class RequestInfo;

// Sends a report window's one request and keeps the rules every report
// window follows with it:
// - at most one sending is in flight, and the request's parameters are
//   never changed while it is;
// - a parameter change during a flight is remembered, only the latest
//   counting, and applied and sent once the reply has been rendered;
// - the window (the runner's parent) renders each reply; a reply that
//   arrives after the window has gone is rendered nowhere, and the request
//   is released once the storage thread is done with it.
// The runner owns the request from construction on.
class ReportRequestRunner : public QObject
{
    Q_OBJECT

public:
    // answered is the request's signal after which its outcome may be read
    // (requestFinished, or a signal the request emits in the GUI thread
    // after it); render shows that outcome.
    template<typename Request, typename Signal>
    ReportRequestRunner(Request* request, Signal answered, std::function<void()> render,
                        QObject* window)
        : QObject(window)
        , m_request(request)
        , m_render(std::move(render))
    {
        connect(request, answered, this, &ReportRequestRunner::takeReply);
    }
    ~ReportRequestRunner() override;

    // Sends the request as it is, unless a sending is in flight.
    void send();
    // Applies a parameter change and sends the request again; during a
    // flight, remembers it instead (replacing any remembered one). apply
    // returns whether the parameters changed, that is whether a new query
    // is needed.
    void change(std::function<bool()> apply);
    bool inFlight() const;
    RequestInfo* request() const;

private:
    void takeReply();
    void dispatch();

    RequestInfo* m_request;
    std::function<void()> m_render;
    std::function<bool()> m_pending;
    bool m_inFlight = false;
    bool m_everSent = false;
};

#endif
