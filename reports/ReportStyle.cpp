/*
 * Reads layout settings off one document and writes them to another; page height and device are
 * not read, so a caller that wants pages or a printer sets them between the two calls.
 */
#include "reports/ReportStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextDocument>
#include <QTextFrameFormat>

ReportStyle ReportStyle::of(const QTextDocument& document, qreal pageWidth)
{
    ReportStyle style;
    style.styleSheet = document.defaultStyleSheet();
    style.font = document.defaultFont().toString();
    style.pageWidth = pageWidth;
    style.documentMargin = document.documentMargin();
    return style;
}

void ReportStyle::applyTo(QTextDocument& document) const
{
    // Nothing is ever undone in a report, and every edit would otherwise
    // leave a copy of itself on the undo stack.
    document.setUndoRedoEnabled(false);
    // Qt applies this sheet only to HTML inserted afterwards, so applyTo() has to run before the
    // document gets its content.
    document.setDefaultStyleSheet(styleSheet);
    QFont defaultFont;
    defaultFont.fromString(font);
    document.setDefaultFont(defaultFont);
    document.setDocumentMargin(documentMargin);
    if (device) {
        document.setUseDesignMetrics(true);
        document.documentLayout()->setPaintDevice(device);
    }
    // With width 600, a height of 800 gives pages of 600 by 800, and a height of 0 only wraps the
    // text at 600; with both 0 the document keeps the width it had.
    if (pageHeight > 0) {
        document.setPageSize(QSizeF(pageWidth, pageHeight));
    } else if (pageWidth > 0) {
        document.setTextWidth(pageWidth);
    }
}

QTextFrameFormat ReportStyle::pieceFrame()
{
    QTextFrameFormat format;
    format.setMargin(0);
    format.setPadding(0);
    format.setBorder(0);
    return format;
}
