#include "reports/ReportRenderer.h"

#include "reports/PieceWindow.h"
#include "reports/ReportLayoutJob.h"
#include "reports/ReportPieces.h"
#include "reports/ReportThreads.h"

#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace {

// Documents up to this many rows are looked at in the GUI thread.
constexpr int ShortDocumentRows = 4 * ReportRenderer::RowsPerPiece;

} // namespace

ReportRenderer::ReportRenderer(QTextEdit* view, const QString& styleSheet)
    : QObject(view)
    , m_view(view)
{
    auto* document = new QTextDocument(m_view);
    document->setUndoRedoEnabled(false);
    document->setDefaultStyleSheet(styleSheet);
    m_view->setDocument(document);
}

ReportRenderer::~ReportRenderer()
{
    giveUpJob();
    ReportThreads::release(std::move(m_html));
}

void ReportRenderer::show(const QString& html)
{
    giveUpJob();
    ReportThreads::release(std::exchange(m_html, html));
    if (fitsOnePiece(html)) {
        showWhole();
        return;
    }
    m_style = ReportStyle::of(*m_view->document(), piecedPageWidth());
    ReportLayoutJob::Handlers handlers;
    handlers.cut = [this](const QStringList& pieces) { takePieces(pieces); };
    handlers.measured = [this](qsizetype from, const QList<qreal>& heights) {
        takeHeights(from, heights);
    };
    handlers.finished = [this] { m_job.reset(); };
    m_firstScreenPending = true;
    m_job = ReportLayoutJob::start(html, m_style, RowsPerPiece, this, std::move(handlers));
}

bool ReportRenderer::isComplete() const
{
    return !m_job;
}

bool ReportRenderer::isPieced() const
{
    return m_pieced;
}

QString ReportRenderer::html() const
{
    return m_html;
}

void ReportRenderer::showWhole()
{
    replaceDocument();
    m_pieced = false;
    m_view->setLineWrapMode(QTextEdit::WidgetWidth);
    m_view->setHtml(m_html);
}

void ReportRenderer::takePieces(const QStringList& pieces)
{
    if (pieces.size() == 1) {
        giveUpJob();
        showWhole();
        return;
    }
    m_pieces = pieces;
    m_heights = QList<qreal>(pieces.size(), -1);
}

void ReportRenderer::takeHeights(qsizetype from, const QList<qreal>& heights)
{
    if (!m_firstScreenPending) {
        m_window->setHeights(from, heights);
        return;
    }
    std::copy(heights.begin(), heights.end(), m_heights.begin() + from);
    if (m_heights.first() < 0) {
        return;
    }
    // The first screen is ready: the new report takes the place of the
    // last. The page width is set while the document is empty, so that
    // nothing is laid out twice.
    m_firstScreenPending = false;
    replaceDocument();
    m_pieced = true;
    m_view->setLineWrapColumnOrWidth(int(m_style.pageWidth));
    m_view->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_window = new PieceWindow(m_view, m_pieces);
    m_window->setHeights(0, std::exchange(m_heights, {}));
}

void ReportRenderer::replaceDocument()
{
    // The window belongs to the document that goes.
    delete std::exchange(m_window, nullptr);
    QTextDocument* shown = m_view->document();
    auto* document = new QTextDocument(m_view);
    document->setUndoRedoEnabled(false);
    document->setDefaultStyleSheet(shown->defaultStyleSheet());
    document->setDefaultFont(shown->defaultFont());
    m_view->setDocument(document);
    m_view->verticalScrollBar()->setValue(0);
    m_view->horizontalScrollBar()->setValue(0);
    // It holds a few screens at most; the pieces are freed on a thread.
    delete shown;
}

void ReportRenderer::giveUpJob()
{
    if (m_job) {
        m_job->cancel();
        m_job.reset();
    }
    m_firstScreenPending = false;
    m_heights.clear();
    ReportThreads::release(std::exchange(m_pieces, {}));
}

int ReportRenderer::piecedPageWidth() const
{
    // A pieced document grows beyond a screen, so the vertical scroll bar
    // will take its share of the width.
    QScrollBar* bar = m_view->verticalScrollBar();
    const int barWidth = bar->isVisible()
        ? 0
        : m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    return std::max(1, m_view->viewport()->width() - barWidth);
}

bool ReportRenderer::fitsOnePiece(const QString& html)
{
    int rows = 0;
    for (qsizetype row = html.indexOf(u"<tr"); row >= 0 && rows <= ShortDocumentRows;
         row = html.indexOf(u"<tr", row + 3)) {
        ++rows;
    }
    if (rows > ShortDocumentRows) {
        return false;
    }
    // Only the rows count here, not how wide they are.
    ReportPieces pieces(html, RowsPerPiece, {});
    while (!pieces.scan(ShortDocumentRows)) {
    }
    return pieces.pieceCount() == 1;
}
