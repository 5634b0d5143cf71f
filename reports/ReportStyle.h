#ifndef REPORTSTYLE_H
#define REPORTSTYLE_H

#include <QString>

class QPaintDevice;
class QTextDocument;
class QTextFrameFormat;

// How a report's documents are laid out, in plain values that a layout
// thread can take: documents set up by applyTo() lay out alike on any
// thread. The font travels as its description (QFont::toString()), so each
// thread builds a font of its own.
struct ReportStyle
{
    QString styleSheet;
    QString font;
    qreal pageWidth = 0;
    // 0 for one endless page (the screen); else the height of each page.
    qreal pageHeight = 0;
    qreal documentMargin = 4;
    // Laid out for this device (a printer) instead of the screen, with its
    // design metrics; only the thread that lays it out may use it.
    QPaintDevice* device = nullptr;

    // The style of the view's document for pages of the given width.
    static ReportStyle of(const QTextDocument& document, qreal pageWidth);
    void applyTo(QTextDocument& document) const;

    // The frame each piece of a long report stands in: it adds nothing
    // around the piece, so the frames stack as the tables would.
    static QTextFrameFormat pieceFrame();
};

#endif
