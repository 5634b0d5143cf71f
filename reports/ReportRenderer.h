#ifndef REPORTRENDERER_H
#define REPORTRENDERER_H

#include "reports/ReportStyle.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class PieceWindow;
class QTextDocument;
class QTextEdit;
class ReportLayoutJob;

// Puts report documents into a text view without holding up the GUI
// thread. A document whose tables fit one piece is set at once. A longer
// one is cut and measured on the report threads (ReportLayoutJob) and
// shown through a window of its pieces (PieceWindow) from its first
// screen on; the report shown before stays until that screen is ready.
//
// Each report gets a document of its own, styled like the first. A
// document shown in pieces keeps the page width it started with: its
// pieces were measured at that width.
class ReportRenderer : public QObject
{
    Q_OBJECT

public:
    // Rows per piece: a few milliseconds to read and lay out.
    static constexpr int RowsPerPiece = 8;

    ReportRenderer(QTextEdit* view, const QString& styleSheet);
    ~ReportRenderer() override;

    // Replaces what the view shows by the document; one still coming in is
    // given up.
    void show(const QString& html);
    // Whether the whole of the last document has come in: its pieces all
    // measured, the scroll bar spanning all of it.
    bool isComplete() const;
    // Whether the shown document came in pieces.
    bool isPieced() const;
    // The last document given to show(), as it was given.
    QString html() const;

private:
    void showWhole();
    void takePieces(const QStringList& pieces);
    void takeHeights(qsizetype from, const QList<qreal>& heights);
    void replaceDocument();
    void giveUpJob();
    int piecedPageWidth() const;
    // Whether every table of the document fits one piece, found out at
    // once only for a short document; false when that is not known.
    static bool fitsOnePiece(const QString& html);

    QTextEdit* m_view;
    QString m_html;
    std::shared_ptr<ReportLayoutJob> m_job;
    ReportStyle m_style;
    QStringList m_pieces;
    // The heights come before the first screen shows.
    QList<qreal> m_heights;
    PieceWindow* m_window = nullptr;
    // The report shown before stays until the new one's first screen.
    bool m_firstScreenPending = false;
    bool m_pieced = false;
};

#endif
