#ifndef REPORTCUTTER_H
#define REPORTCUTTER_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct ReportStyle;

// The layout threads' part of showing and printing a long report: cutting
// it into pieces whose cut tables keep their columns in line (see
// ReportPieces), and measuring a piece. Everything here works on documents
// of its own, made and freed on the calling thread.
class ReportCutter
{
public:
    // The pieces of the report for the style's page width; empty when
    // canceled() said so on the way. A report that fits one piece is its
    // one piece.
    static QStringList cut(const QString& html, int rowsPerPiece, const ReportStyle& style,
                           const std::function<bool()>& canceled);
    // The height a piece takes in a frame of its own (ReportStyle::
    // pieceFrame) at the style's page width: the height it takes among the
    // others in the view's document.
    static qreal pieceHeight(const QString& piece, const ReportStyle& style);
    // Pieces from..to - 1 as one document, as the whole report would read
    // with its tables cut there.
    static QString joined(const QStringList& pieces, qsizetype from, qsizetype to);

private:
    static QList<qreal> advances(const ReportStyle& style);
    static QList<qreal> naturalWidths(const ReportStyle& style, const QString& probeHtml);
    static qreal pixelSize(const ReportStyle& style);
};

#endif
