#ifndef REPORTRENDERER_H
#define REPORTRENDERER_H

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

class QTextEdit;
class ReportPieces;

// Puts a report document into a text view without holding up the GUI
// thread. A document whose tables fit one piece is set at once. A longer
// one is read, its cut tables measured, and then taken in piece by piece
// from the event loop, each step laying out only the rows it adds: the
// first screen of rows shows after the first piece, and a roast's tick
// keeps its pace while the rest comes in.
//
// A document taken in pieces keeps the page width it started with:
// relaying out the whole of it at another width would be one long step
// (and its columns have fixed widths anyway).
class ReportRenderer : public QObject
{
    Q_OBJECT

public:
    // Rows per piece: about a screenful, and a few tens of milliseconds to
    // parse and lay out.
    static constexpr int RowsPerPiece = 32;

    explicit ReportRenderer(QTextEdit* view);
    ~ReportRenderer() override;

    // Replaces what the view shows by the document; a document still
    // coming in is given up.
    void show(const QString& html);
    // Takes in what is left of the document at once.
    void complete();
    bool isComplete() const;
    // Whether the shown document came in pieces.
    bool isPieced() const;

private:
    void step();
    bool advance();
    bool isTakingInPieces() const;
    int piecesPerStep() const;
    bool takeInPieces(int count);
    void measureColumns();
    void setPageWidth(bool fixed);
    int piecedPageWidth() const;
    const QList<qreal>& advances();

    QTextEdit* m_view;
    QTimer m_steps;
    std::unique_ptr<ReportPieces> m_pieces;
    QList<qreal> m_advances;
    int m_nextPiece = 0;
    bool m_pieced = false;
};

#endif
