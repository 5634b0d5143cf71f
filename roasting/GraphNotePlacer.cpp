#include "roasting/GraphNotePlacer.h"

#include <algorithm>

GraphNotePlacer::GraphNotePlacer(int top, int base)
    : m_top(top)
    , m_base(base)
{
}

bool GraphNotePlacer::place(QRect& box)
{
    // A box without rows could not rise past anything.
    if (box.isEmpty())
        return false;
    // The boxes a rising box can meet: those in its columns, from its
    // start to the top.
    QList<qsizetype> near;
    for (int bucket = bucketOf(box.left()); bucket <= bucketOf(box.right()); ++bucket) {
        const auto found = m_buckets.constFind(bucket);
        if (found == m_buckets.cend())
            continue;
        for (qsizetype index : *found) {
            const QRect& placed = m_boxes.at(index);
            if (placed.left() <= box.right() && placed.right() >= box.left())
                near.append(index);
        }
    }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());

    for (;;) {
        if (box.bottom() < m_top) {
            follow();
            return false;
        }
        const bool meets = std::any_of(near.cbegin(), near.cend(), [&](qsizetype index) {
            return m_boxes.at(index).intersects(box);
        });
        if (!meets)
            break;
        box.translate(0, -box.height());
    }

    const qsizetype index = m_boxes.size();
    m_boxes.append(box);
    for (int bucket = bucketOf(box.left()); bucket <= bucketOf(box.right()); ++bucket)
        m_buckets[bucket].append(index);
    if (m_following)
        cover(box);
    return true;
}

void GraphNotePlacer::follow()
{
    if (m_following)
        return;
    m_following = true;
    for (const QRect& placed : std::as_const(m_boxes))
        cover(placed);
}

void GraphNotePlacer::cover(const QRect& box)
{
    const int from = std::max(box.left(), 0);
    const int to = std::min(box.right(), followedColumns - 1);
    const std::pair<int, int> rows(std::max(box.top(), m_top), std::min(box.bottom(), m_base));
    if (from > to || rows.first > rows.second)
        return;
    if (m_takenRows.size() <= to) {
        m_takenRows.resize(to + 1);
        m_largestGap.resize(to + 1, endless);
    }
    // Placed boxes never overlap, so the rows they take in a column do not
    // either.
    for (int column = from; column <= to; ++column) {
        QList<std::pair<int, int>>& taken = m_takenRows[column];
        taken.insert(std::upper_bound(taken.cbegin(), taken.cend(), rows), rows);
        m_largestGap[column] = largestGap(taken);
    }
}

int GraphNotePlacer::largestGap(const QList<std::pair<int, int>>& taken) const
{
    if (taken.isEmpty() || taken.constFirst().first > m_top)
        return endless;
    int largest = 0;
    int free = taken.constFirst().second + 1;
    for (const auto& [first, last] : taken) {
        largest = std::max(largest, first - free);
        free = last + 1;
    }
    return std::max(largest, m_base + 1 - free);
}

bool GraphNotePlacer::taken(int from, int to, int height) const
{
    // A level of the box lies within the plot with its bottom row; it is
    // free in a column only where as many rows as the box is high are free
    // one after the other, or where rows are free up to the top.
    from = std::max(from, 0);
    to = int(std::min<qsizetype>(to, m_largestGap.size() - 1));
    for (int column = from; column <= to; ++column) {
        if (m_largestGap.at(column) < height)
            return true;
    }
    return false;
}
