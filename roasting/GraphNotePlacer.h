#ifndef GRAPHNOTEPLACER_H
#define GRAPHNOTEPLACER_H

#include <QHash>
#include <QList>
#include <QRect>

#include <climits>
#include <utility>

// Places the text boxes of a graph's notes: a box starts on the time axis
// and moves up by its own height until it meets no box placed before it.
//
// A profile may hold a hundred thousand notes a millisecond apart, so a box
// is tested only against the placed boxes in the columns it spans, and a box
// is moved only while some of it is still below the top of the plot: one
// that would have to rise further could not be seen, and is not placed at
// all. Once a box has found no place, what each column has free between
// the top of the plot and the time axis is followed, so most notes that
// could only go above the top are passed over before their texts are
// measured.
class GraphNotePlacer
{
public:
    GraphNotePlacer() = default;
    // Boxes start with their bottom row at base and may rise while their
    // bottom row is not above top.
    GraphNotePlacer(int top, int base);

    // Moves box up by its height until it meets no placed box and places it
    // there; false, placing nothing, when its bottom row would first have
    // to go above the top.
    bool place(QRect& box);
    // Whether a box of the given height that starts on the base and spans
    // every column from..to has no place: in one of these columns, every
    // level it could rise to is partly taken.
    bool taken(int from, int to, int height) const;

    const QList<QRect>& boxes() const { return m_boxes; }

private:
    static int bucketOf(int column) { return column >> bucketShift; }
    void follow();
    void cover(const QRect& box);
    int largestGap(const QList<std::pair<int, int>>& taken) const;

    static constexpr int bucketShift = 6;
    // Columns beyond any screen are not followed; boxes there are still
    // placed, only without the shortcut.
    static constexpr int followedColumns = 1 << 16;
    static constexpr int endless = INT_MAX;

    int m_top = 0;
    int m_base = -1;
    QList<QRect> m_boxes;
    // The placed boxes (by index) that reach into each band of columns.
    QHash<int, QList<qsizetype>> m_buckets;
    // Columns are followed from the first box that finds no place: until
    // then there is nothing to pass over, and the notes of a roast never
    // get there.
    bool m_following = false;
    // For each column from 0: the rows from the top to the base that placed
    // boxes take (first and last, in ascending order), and the most rows
    // one after the other that they leave free, where rows free up to the
    // top count as endless.
    QList<QList<std::pair<int, int>>> m_takenRows;
    QList<int> m_largestGap;
};

#endif
