#ifndef REPORTLAYOUTJOB_H
#define REPORTLAYOUTJOB_H

#include "reports/ReportStyle.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class ReportPostBox;

// The report threads' work for one long report shown on the screen: cut it
// into pieces at the view's page width, then measure the pieces a few at a
// time, the first ones first and ahead of other reports' later pieces.
// What it finds goes back as plain values to handlers that run in the GUI
// thread with the context object; cancel() stops the work at the next
// piece, and no handler runs after it.
class ReportLayoutJob : public std::enable_shared_from_this<ReportLayoutJob>
{
public:
    struct Handlers
    {
        std::function<void(const QStringList& pieces)> cut;
        std::function<void(qsizetype from, const QList<qreal>& heights)> measured;
        // After the last heights have been handed over.
        std::function<void()> finished;
    };

    // Starts the work; the context must outlive the job or cancel it first.
    static std::shared_ptr<ReportLayoutJob> start(const QString& html, const ReportStyle& style,
                                                  int rowsPerPiece, QObject* context,
                                                  Handlers handlers);
    ReportLayoutJob(const QString& html, const ReportStyle& style, int rowsPerPiece,
                    QObject* context, Handlers handlers);

    // In the GUI thread.
    void cancel();

private:
    bool canceled() const;
    void cutReport();
    void measure(const QStringList& pieces, qsizetype from, qsizetype to);

    // The report until it is cut; only the thread that cuts it touches it.
    QString m_html;
    const ReportStyle m_style;
    const int m_rowsPerPiece;
    const std::shared_ptr<ReportPostBox> m_box;
    // Called in the GUI thread only, through the box.
    const Handlers m_handlers;
    std::atomic<bool> m_canceled{false};
    std::atomic<qsizetype> m_unmeasured{0};
};

#endif
