#ifndef PIECEWINDOW_H
#define PIECEWINDOW_H

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QTextCursor;
class QTextDocument;
class QTextEdit;
class QTextFrame;

// Shows a long report, cut into pieces (ReportPieces) whose heights were
// measured elsewhere, through a window of them: the view's document holds
// the pieces around what the view shows, each in a frame of its own, between
// two empty blocks as tall as the pieces above and below it. So the scroll
// bar spans the whole report while the document holds a few screens, and no
// edit (a piece taken in or let go, a spacer grown) passes over more than
// those. A short report comes in whole.
//
// The window follows the view from the event loop, a few edits a step:
// first what the view shows, then a screen either way, then the rest up to
// MaximumPieces; a jump far away starts the window afresh there. Every edit
// leaves the pieces where they were on the page, so nothing moves under the
// reader.
class PieceWindow : public QObject
{
    Q_OBJECT

public:
    // Pieces the document holds at most.
    static constexpr int MaximumPieces = 48;

    // Takes over the view's document, which must be empty and laid out at
    // the pieces' page width.
    PieceWindow(QTextEdit* view, QStringList pieces);
    ~PieceWindow() override;

    // Heights of pieces from on, in whatever order they come; the report
    // reaches as far down as the heights are known without a gap.
    void setHeights(qsizetype from, const QList<qreal>& heights);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Span
    {
        qsizetype first;
        qsizetype last; // inclusive
    };

    // One past the last piece the document holds (the first is m_first).
    qsizetype last() const;
    void schedule();
    void step();
    bool advance();
    Span piecesAround(qreal above, qreal below) const;
    qsizetype pieceAt(qreal y) const;
    void insert(qsizetype piece, bool atEnd);
    void remove(bool atEnd);
    void removeAll();
    void fitSpacers(QTextCursor& cursor) const;

    QTextEdit* m_view;
    QTextDocument* m_document;
    QStringList m_pieces;
    QList<qreal> m_heights;
    // tops[i]: the height of pieces 0..i - 1, for i up to the measured ones.
    QList<qreal> m_tops;
    QList<QTextFrame*> m_frames;
    qsizetype m_first = 0;
    bool m_spacersStale = false;
    QTimer m_steps;
};

#endif
