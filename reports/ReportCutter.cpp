#include "reports/ReportCutter.h"

#include "reports/ReportPieces.h"
#include "reports/ReportStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>

namespace {

// Rows read between two looks at whether the work is still wanted.
constexpr int RowsPerScanSlice = 2000;
// Characters up to here are measured one by one for the width estimate.
constexpr char16_t MeasuredCharacters = 0x250;

const QString Open = QStringLiteral("<html>");
const QString Close = QStringLiteral("</html>");

QTextTable* firstTable(const QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            return table;
        }
    }
    return nullptr;
}

} // namespace

QStringList ReportCutter::cut(const QString& html, int rowsPerPiece, const ReportStyle& style,
                              const std::function<bool()>& canceled)
{
    ReportPieces pieces(html, rowsPerPiece, advances(style));
    while (!pieces.scan(RowsPerScanSlice)) {
        if (canceled()) {
            return {};
        }
    }
    for (int table = 0; table < pieces.cutTableCount(); ++table) {
        pieces.setColumnWidths(table, naturalWidths(style, pieces.probe(table)));
    }
    QStringList cut;
    cut.reserve(pieces.pieceCount());
    for (int piece = 0; piece < pieces.pieceCount(); ++piece) {
        cut.append(pieces.piece(piece));
    }
    return canceled() ? QStringList() : cut;
}

qreal ReportCutter::pieceHeight(const QString& piece, const ReportStyle& style)
{
    QTextDocument document;
    style.applyTo(document);
    QTextCursor cursor(&document);
    QTextFrame* frame = cursor.insertFrame(ReportStyle::pieceFrame());
    cursor.insertHtml(piece);
    return document.documentLayout()->frameBoundingRect(frame).height();
}

QString ReportCutter::joined(const QStringList& pieces, qsizetype from, qsizetype to)
{
    QString html = Open;
    for (qsizetype index = from; index < to; ++index) {
        QStringView piece(pieces.at(index));
        if (piece.startsWith(Open)) {
            piece = piece.sliced(Open.size());
        }
        if (piece.endsWith(Close)) {
            piece.chop(Close.size());
        }
        html += piece;
    }
    return html + Close;
}

QList<qreal> ReportCutter::advances(const ReportStyle& style)
{
    // The font of a table cell under the report's style sheet.
    QTextDocument sample;
    style.applyTo(sample);
    sample.setHtml(
        QStringLiteral("<html><table><tbody><tr><td>x</td></tr></tbody></table></html>"));
    QFont font = sample.defaultFont();
    for (QTextBlock block = sample.begin(); block.isValid(); block = block.next()) {
        if (block.text() == QLatin1String("x")) {
            font = block.begin().fragment().charFormat().font().resolve(sample.defaultFont());
        }
    }
    const QFontMetricsF metrics =
        style.device ? QFontMetricsF(font, style.device) : QFontMetricsF(font);
    QList<qreal> advances;
    advances.reserve(MeasuredCharacters);
    for (char16_t c = 0; c < MeasuredCharacters; ++c) {
        advances.append(metrics.horizontalAdvance(QChar(c)));
    }
    return advances;
}

// The widths the layout gives the columns of the probe's table, which
// holds its widest cells, on a page of the style's width (as it would give
// them to the whole table): the distances between the starts of the cells
// of its first row, and for the last column what remains to the table's
// right edge.
QList<qreal> ReportCutter::naturalWidths(const ReportStyle& style, const QString& probeHtml)
{
    QTextDocument probe;
    style.applyTo(probe);
    probe.setHtml(probeHtml);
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
    // In the HTML's pixels, rounded up to what the pieces write.
    const qreal pixel = pixelSize(style);
    QList<qreal> widths;
    for (int column = 0; column + 1 < lefts.size(); ++column) {
        widths.append(std::ceil((lefts.at(column + 1) - lefts.at(column)) / pixel * 100) / 100);
    }
    return widths;
}

// How much of the layout one pixel of the HTML's lengths takes: 1 on the
// screen, the printer's resolution against the screen's on a printer.
qreal ReportCutter::pixelSize(const ReportStyle& style)
{
    if (!style.device) {
        return 1;
    }
    constexpr qreal Pixels = 1000;
    QTextDocument document;
    style.applyTo(document);
    QTextFrameFormat format = ReportStyle::pieceFrame();
    format.setWidth(QTextLength(QTextLength::FixedLength, Pixels));
    QTextFrame* frame = QTextCursor(&document).insertFrame(format);
    return document.documentLayout()->frameBoundingRect(frame).width() / Pixels;
}
