#include "reports/ReportLayoutJob.h"

#include "reports/ReportCutter.h"
#include "reports/ReportPostBox.h"
#include "reports/ReportThreads.h"

#include <algorithm>

namespace {

// Who goes first when the threads are busy: a report's cut, then its first
// screen, then the rest of every report.
enum Priority { Rest = 0, FirstScreen = 1, Cut = 2 };
// Pieces measured per task: the first screen's few on their own, then
// enough for a task to outweigh its cost and still give way soon.
constexpr qsizetype FirstPieces = 4;
constexpr qsizetype PiecesPerTask = 8;

} // namespace

std::shared_ptr<ReportLayoutJob> ReportLayoutJob::start(const QString& html,
                                                        const ReportStyle& style, int rowsPerPiece,
                                                        QObject* context, Handlers handlers)
{
    auto job =
        std::make_shared<ReportLayoutJob>(html, style, rowsPerPiece, context, std::move(handlers));
    ReportThreads::run([job] { job->cutReport(); }, Cut);
    return job;
}

ReportLayoutJob::ReportLayoutJob(const QString& html, const ReportStyle& style, int rowsPerPiece,
                                 QObject* context, Handlers handlers)
    : m_html(html)
    , m_style(style)
    , m_rowsPerPiece(rowsPerPiece)
    , m_box(ReportPostBox::create(context))
    , m_handlers(std::move(handlers))
{
}

void ReportLayoutJob::cancel()
{
    m_canceled = true;
    m_box->close();
}

bool ReportLayoutJob::canceled() const
{
    return m_canceled || ReportThreads::closing();
}

void ReportLayoutJob::cutReport()
{
    const QStringList pieces =
        ReportCutter::cut(m_html, m_rowsPerPiece, m_style, [this] { return canceled(); });
    // The report may be the last reference to a large text: it goes here.
    m_html = QString();
    if (pieces.isEmpty() || canceled()) {
        return;
    }
    m_box->post([job = shared_from_this(), pieces] { job->m_handlers.cut(pieces); });
    m_unmeasured = pieces.size();
    for (qsizetype from = FirstPieces; from < pieces.size(); from += PiecesPerTask) {
        const qsizetype to = std::min(from + PiecesPerTask, pieces.size());
        const int priority = from < FirstPieces + PiecesPerTask ? FirstScreen : Rest;
        ReportThreads::run(
            [job = shared_from_this(), pieces, from, to] { job->measure(pieces, from, to); },
            priority);
    }
    // The first screen is measured at once, on this thread.
    measure(pieces, 0, std::min(FirstPieces, pieces.size()));
}

void ReportLayoutJob::measure(const QStringList& pieces, qsizetype from, qsizetype to)
{
    QList<qreal> heights;
    heights.reserve(to - from);
    for (qsizetype piece = from; piece < to; ++piece) {
        if (canceled()) {
            return;
        }
        heights.append(ReportCutter::pieceHeight(pieces.at(piece), m_style));
    }
    auto job = shared_from_this();
    m_box->post([job, from, heights] { job->m_handlers.measured(from, heights); });
    if (m_unmeasured.fetch_sub(to - from) == to - from) {
        m_box->post([job] { job->m_handlers.finished(); });
    }
}
