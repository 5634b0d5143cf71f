#include "reports/ReportPrintJob.h"

#include "reports/ReportCutter.h"
#include "reports/ReportPostBox.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportThreads.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

namespace {

// Where the document's content ends: the bottom of its last table, or of
// its last line when text follows the table. (The empty block after a
// table takes no room, and has no place of its own.)
qreal contentEnd(const QTextDocument& document)
{
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    qreal end = frames.isEmpty() ? 0 : layout->frameBoundingRect(frames.last()).bottom();
    const QTextBlock last = document.lastBlock();
    if (last.length() > 1) {
        end = std::max(end, layout->blockBoundingRect(last).bottom());
    }
    return end;
}

// Where a table that opens a document of the style stands: below the
// empty block before it, which takes a little room of its own.
qreal firstTableTop(const ReportStyle& style)
{
    QTextDocument document;
    style.applyTo(document);
    document.setHtml(
        QStringLiteral("<html><table><tbody><tr><td>x</td></tr></tbody></table></html>"));
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    return frames.isEmpty() ? 0
                            : document.documentLayout()->frameBoundingRect(frames.first()).top();
}

} // namespace

void ReportPrintJob::start(const QString& html, const ReportStyle& screen,
                           std::unique_ptr<QPrinter> printer, std::shared_ptr<ReportPostBox> box,
                           std::function<void(bool printed)> done)
{
    std::shared_ptr<QPrinter> shared(std::move(printer));
    ReportThreads::run([html, screen, shared, box, done] {
        const bool printed = print(html, screen, *shared);
        box->post([done, printed] { done(printed); });
    });
}

bool ReportPrintJob::print(const QString& html, ReportStyle style, QPrinter& printer)
{
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    style.pageWidth = page.width();
    style.pageHeight = page.height();
    style.documentMargin = 0;
    style.device = &printer;
    const QStringList pieces =
        ReportCutter::cut(html, ReportRenderer::RowsPerPiece, style, [] { return false; });

    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const qreal tableTop = firstTableTop(style);
    // How far down the current sheet what has been printed reaches.
    qreal used = 0;
    for (qsizetype from = 0; from < pieces.size(); from += PiecesPerDocument) {
        QTextDocument document;
        style.applyTo(document);
        document.setHtml(ReportCutter::joined(
            pieces, from, std::min<qsizetype>(from + PiecesPerDocument, pieces.size())));
        if (from > 0) {
            // A later document starts with a table, after an empty block:
            // that block's margin stands for what is already on the sheet.
            QTextBlockFormat spacer;
            spacer.setTopMargin(std::max<qreal>(0, used - tableTop));
            QTextCursor(&document).setBlockFormat(spacer);
        }
        const int pages = document.pageCount();
        // The first page of a later document goes on the sheet the last
        // one ended on.
        for (int i = 1; i <= pages; ++i) {
            if (i > 1) {
                printer.newPage();
            }
            // The painter's origin moves up i - 1 pages, so the slice of
            // page i lands at the top of its sheet.
            painter.save();
            painter.translate(0, -(i - 1) * page.height());
            document.drawContents(&painter,
                                  QRectF(0, (i - 1) * page.height(), page.width(), page.height()));
            painter.restore();
        }
        used = contentEnd(document) - (pages - 1) * page.height();
    }
    return painter.end();
}
