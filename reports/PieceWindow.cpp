#include "reports/PieceWindow.h"

#include "reports/ReportStyle.h"
#include "reports/ReportThreads.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>

#include <algorithm>

namespace {

// Edits are made in a step while they fit this time. One piece takes a few
// milliseconds to read and lay out.
constexpr qint64 StepNanoseconds = 5'000'000;
// A jump further than this from the window starts it afresh.
constexpr int ResetDistance = PieceWindow::MaximumPieces / 2;

bool setLineHeight(QTextCursor& cursor, const QTextBlock& block, qreal height)
{
    QTextBlockFormat format = block.blockFormat();
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight && format.lineHeight() == height) {
        return false;
    }
    format.setLineHeight(height, QTextBlockFormat::FixedHeight);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
    return true;
}

} // namespace

PieceWindow::PieceWindow(QTextEdit* view, QStringList pieces)
    : QObject(view)
    , m_view(view)
    , m_document(view->document())
    , m_pieces(std::move(pieces))
    , m_heights(m_pieces.size(), -1)
    , m_tops{0}
{
    m_steps.setSingleShot(true);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &PieceWindow::step);
    QScrollBar* bar = m_view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PieceWindow::schedule);
    connect(bar, &QScrollBar::rangeChanged, this, &PieceWindow::schedule);
    m_view->viewport()->installEventFilter(this);
    QTextCursor cursor(m_document);
    fitSpacers(cursor);
}

PieceWindow::~PieceWindow()
{
    ReportThreads::release(std::move(m_pieces));
}

void PieceWindow::setHeights(qsizetype from, const QList<qreal>& heights)
{
    std::copy(heights.begin(), heights.end(), m_heights.begin() + from);
    const qsizetype measured = m_tops.size() - 1;
    while (m_tops.size() - 1 < m_heights.size() && m_heights.at(m_tops.size() - 1) >= 0) {
        m_tops.append(m_tops.last() + m_heights.at(m_tops.size() - 1));
    }
    if (m_tops.size() - 1 == measured) {
        return;
    }
    m_spacersStale = true;
    schedule();
}

qsizetype PieceWindow::last() const
{
    return m_first + m_frames.size();
}

bool PieceWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        schedule();
    }
    return QObject::eventFilter(watched, event);
}

void PieceWindow::schedule()
{
    if (!m_steps.isActive()) {
        m_steps.start();
    }
}

void PieceWindow::step()
{
    // Another edit only when one as long as the last still fits the step.
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 last = 0;
    bool more = true;
    while (more && elapsed.nsecsElapsed() + last <= StepNanoseconds) {
        const qint64 before = elapsed.nsecsElapsed();
        more = advance();
        last = elapsed.nsecsElapsed() - before;
    }
    if (more) {
        schedule();
    }
}

// One edit of the document; false when it holds what it should.
bool PieceWindow::advance()
{
    const qsizetype measured = m_tops.size() - 1;
    if (measured == 0) {
        return false;
    }
    if (m_spacersStale) {
        // The report has grown at its end.
        QTextCursor cursor(m_document);
        fitSpacers(cursor);
        m_spacersStale = false;
        return true;
    }
    const qreal screen = m_view->viewport()->height();
    const Span shown = piecesAround(0, screen);
    if (m_frames.isEmpty()) {
        m_first = shown.first;
        insert(shown.first, true);
        return true;
    }
    if (shown.first >= last() + ResetDistance || shown.last < m_first - ResetDistance) {
        removeAll();
        return true;
    }
    // What the view shows, then a screen either way of it.
    for (const Span& wanted : {shown, piecesAround(-screen, 2 * screen)}) {
        if (wanted.first < m_first) {
            insert(m_first - 1, false);
            return true;
        }
        if (wanted.last >= last()) {
            insert(last(), true);
            return true;
        }
    }
    if (m_frames.size() > MaximumPieces) {
        // The end further from what the view shows goes.
        remove(shown.first - m_first < last() - 1 - shown.last);
        return true;
    }
    // The rest, down first, as far as the document holds.
    if (m_frames.size() < MaximumPieces) {
        if (last() < measured) {
            insert(last(), true);
            return true;
        }
        if (m_first > 0) {
            insert(m_first - 1, false);
            return true;
        }
    }
    return false;
}

// The measured pieces that stand between above and below, in pixels from
// the top of the view.
PieceWindow::Span PieceWindow::piecesAround(qreal above, qreal below) const
{
    const qreal top = m_view->verticalScrollBar()->value() - m_document->documentMargin();
    return {pieceAt(top + above), pieceAt(top + below)};
}

qsizetype PieceWindow::pieceAt(qreal y) const
{
    // The first piece whose bottom is below y.
    const auto bottom = std::upper_bound(m_tops.begin() + 1, m_tops.end(), y);
    return std::min<qsizetype>(bottom - m_tops.begin() - 1, m_tops.size() - 2);
}

void PieceWindow::insert(qsizetype piece, bool atEnd)
{
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    if (atEnd && !m_frames.isEmpty()) {
        // The start of the block after the last frame.
        cursor.setPosition(m_frames.last()->lastPosition() + 1);
    } else {
        // The end of the first block.
        cursor.setPosition(m_document->firstBlock().length() - 1);
    }
    QTextFrame* frame = cursor.insertFrame(ReportStyle::pieceFrame());
    cursor.insertHtml(m_pieces.at(piece));
    if (atEnd) {
        m_frames.append(frame);
    } else {
        m_frames.prepend(frame);
        m_first = piece;
    }
    fitSpacers(cursor);
    m_spacersStale = false;
    cursor.endEditBlock();
}

void PieceWindow::remove(bool atEnd)
{
    QTextFrame* frame = atEnd ? m_frames.takeLast() : m_frames.takeFirst();
    if (!atEnd) {
        ++m_first;
    }
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.setPosition(frame->firstPosition() - 1);
    cursor.setPosition(frame->lastPosition() + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    fitSpacers(cursor);
    m_spacersStale = false;
    cursor.endEditBlock();
}

void PieceWindow::removeAll()
{
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.setPosition(m_frames.first()->firstPosition() - 1);
    cursor.setPosition(m_frames.last()->lastPosition() + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_frames.clear();
    fitSpacers(cursor);
    m_spacersStale = false;
    cursor.endEditBlock();
}

// The blocks between the frames take no room; the first stands for the
// pieces above the window, the last for those below it.
void PieceWindow::fitSpacers(QTextCursor& cursor) const
{
    const qreal total = m_tops.last();
    const qreal above = m_frames.isEmpty() ? 0 : m_tops.at(m_first);
    const qreal below = m_frames.isEmpty() ? total - above : total - m_tops.at(last());
    QList<QTextBlock> blocks;
    for (auto it = m_document->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentBlock().isValid()) {
            blocks.append(it.currentBlock());
        }
    }
    if (blocks.size() == 1) {
        setLineHeight(cursor, blocks.first(), above + below);
        return;
    }
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        const qreal height = index == 0 ? above : index == blocks.size() - 1 ? below : 0;
        setLineHeight(cursor, blocks.at(index), height);
    }
}
