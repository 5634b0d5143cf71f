#include "reports/ReportRenderer.h"

#include "reports/ReportPieces.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>

namespace {

// Work is done in slices until a step has taken this long; a piece is the
// smallest slice of insertion.
constexpr int StepMilliseconds = 10;
constexpr int RowsPerScanSlice = 2000;
// Characters up to here are measured one by one for the width estimate.
constexpr char16_t MeasuredCharacters = 0x250;

// A document that only exists to be laid out like the view's own.
void imitate(QTextDocument& document, const QTextDocument& original, const QString& html)
{
    document.setUndoRedoEnabled(false);
    document.setDefaultStyleSheet(original.defaultStyleSheet());
    document.setDefaultFont(original.defaultFont());
    document.setHtml(html);
}

QTextTable* firstTable(const QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            return table;
        }
    }
    return nullptr;
}

// The widths the layout gives the columns of the probe's table, which
// holds its widest cells, on a page of the given width (as it would give
// them to the whole table): the distances between the starts of the cells
// of its first row, and for the last column what remains to the table's
// right edge.
QList<int> naturalWidths(const QTextDocument& view, const QString& probeHtml, int pageWidth)
{
    QTextDocument probe;
    imitate(probe, view, probeHtml);
    probe.setTextWidth(pageWidth);
    QTextTable* table = firstTable(probe);
    if (!table || table->rows() == 0) {
        return {};
    }
    QAbstractTextDocumentLayout* layout = probe.documentLayout();
    QList<qreal> lefts;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextBlock block = table->cellAt(0, column).firstCursorPosition().block();
        lefts.append(layout->blockBoundingRect(block).left());
    }
    const QRectF frame = layout->frameBoundingRect(table);
    lefts.append(frame.right() + lefts.first() - frame.left());
    QList<int> widths;
    for (int column = 0; column + 1 < lefts.size(); ++column) {
        widths.append(int(std::ceil(lefts.at(column + 1) - lefts.at(column))));
    }
    return widths;
}

} // namespace

ReportRenderer::ReportRenderer(QTextEdit* view)
    : QObject(view)
    , m_view(view)
{
    m_steps.setSingleShot(true);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &ReportRenderer::step);
}

ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::show(const QString& html)
{
    m_steps.stop();
    m_pieces = std::make_unique<ReportPieces>(html, RowsPerPiece, advances());
    m_nextPiece = 0;
    // A document that fits one piece is set at once. A longer one is only
    // read here, within one step's time, and taken in from the event loop,
    // so that the reply that brought it holds nothing else up.
    QElapsedTimer elapsed;
    elapsed.start();
    while (!m_pieces->isScanned() && elapsed.elapsed() < StepMilliseconds) {
        advance();
    }
    if (m_pieces->isScanned() && m_pieces->pieceCount() == 1) {
        advance();
        return;
    }
    m_steps.start();
}

void ReportRenderer::complete()
{
    m_steps.stop();
    while (m_pieces && !isTakingInPieces()) {
        advance();
    }
    if (m_pieces) {
        takeInPieces(m_pieces->pieceCount());
    }
}

bool ReportRenderer::isComplete() const
{
    return !m_pieces;
}

bool ReportRenderer::isPieced() const
{
    return m_pieced;
}

void ReportRenderer::step()
{
    QElapsedTimer elapsed;
    elapsed.start();
    bool more = true;
    while (more && elapsed.elapsed() < StepMilliseconds) {
        more = isTakingInPieces() ? takeInPieces(piecesPerStep()) : advance();
    }
    if (more) {
        m_steps.start();
    }
}

// One slice of work; false when the document is all in.
bool ReportRenderer::advance()
{
    if (!m_pieces) {
        return false;
    }
    if (!m_pieces->isScanned()) {
        if (m_pieces->scan(RowsPerScanSlice)) {
            measureColumns();
        }
        return true;
    }
    if (m_nextPiece == 0) {
        // The page width is set while the view is empty, so that nothing is
        // laid out twice.
        const bool pieced = m_pieces->pieceCount() > 1;
        m_view->clear();
        setPageWidth(pieced);
        if (!pieced) {
            m_view->setHtml(m_pieces->html());
            m_pieces.reset();
            return false;
        }
        m_view->setHtml(m_pieces->piece(0));
        ++m_nextPiece;
        return true;
    }
    return takeInPieces(1);
}

bool ReportRenderer::isTakingInPieces() const
{
    return m_pieces && m_pieces->isScanned() && m_nextPiece > 0;
}

// Every edit that adds a table makes the document look up all of its
// frames again, a pass over everything it holds: for a lifetime's Batch Log
// that pass outgrows the piece it was made for. Pieces taken in within one
// edit share one pass, so a step takes in more of them as the document
// grows and the pass stays a part of the step rather than the whole of it.
int ReportRenderer::piecesPerStep() const
{
    constexpr int RowsPerExtraPiece = 16384;
    return 1 + m_nextPiece * RowsPerPiece / RowsPerExtraPiece;
}

// Takes in up to count more pieces in one edit; false when the document is
// all in.
bool ReportRenderer::takeInPieces(int count)
{
    QTextCursor end(m_view->document());
    end.beginEditBlock();
    for (int taken = 0; taken < count && m_nextPiece < m_pieces->pieceCount(); ++taken) {
        end.movePosition(QTextCursor::End);
        end.insertHtml(m_pieces->piece(m_nextPiece++));
    }
    end.endEditBlock();
    if (m_nextPiece < m_pieces->pieceCount()) {
        return true;
    }
    m_pieces.reset();
    return false;
}

void ReportRenderer::measureColumns()
{
    for (int table = 0; table < m_pieces->cutTableCount(); ++table) {
        m_pieces->setColumnWidths(
            table, naturalWidths(*m_view->document(), m_pieces->probe(table), piecedPageWidth()));
    }
}

void ReportRenderer::setPageWidth(bool fixed)
{
    m_pieced = fixed;
    if (!fixed) {
        m_view->setLineWrapMode(QTextEdit::WidgetWidth);
        return;
    }
    m_view->setLineWrapColumnOrWidth(piecedPageWidth());
    m_view->setLineWrapMode(QTextEdit::FixedPixelWidth);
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

const QList<qreal>& ReportRenderer::advances()
{
    if (!m_advances.isEmpty()) {
        return m_advances;
    }
    // The font of a table cell under the report's style sheet.
    QTextDocument sample;
    imitate(sample, *m_view->document(),
            QStringLiteral("<html><table><tbody><tr><td>x</td></tr></tbody></table></html>"));
    QFont font = sample.defaultFont();
    for (QTextBlock block = sample.begin(); block.isValid(); block = block.next()) {
        if (block.text() == QLatin1String("x")) {
            font = block.begin().fragment().charFormat().font().resolve(sample.defaultFont());
        }
    }
    const QFontMetricsF metrics(font);
    m_advances.reserve(MeasuredCharacters);
    for (char16_t c = 0; c < MeasuredCharacters; ++c) {
        m_advances.append(metrics.horizontalAdvance(QChar(c)));
    }
    return m_advances;
}
