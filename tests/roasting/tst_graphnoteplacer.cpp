#include "roasting/GraphNotePlacer.h"

#include <QList>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <random>

namespace {

constexpr int plotLeft = 30;

// The stacking rule of the graph, taken literally: while the box meets any
// box placed before it, it moves up by its own height and every placed box
// is tested again.
QRect stackedByTheRule(QRect box, const QList<QRect>& placed)
{
    for (auto other = placed.cbegin(); other != placed.cend();) {
        if (other->intersects(box)) {
            box.translate(0, -box.height());
            other = placed.cbegin();
        } else {
            ++other;
        }
    }
    return box;
}

// The boxes of notes at x = first, first + spacing, ... on a time axis
// whose boxes start with their bottom row at base; widths and heights of
// the texts drawn from the given choices.
QList<QRect> noteBoxes(int count, double spacing, const QList<int>& widths,
                       const QList<int>& heights, int base)
{
    std::mt19937 random(7);
    QList<QRect> boxes;
    for (int i = 0; i < count; ++i) {
        const double x = 200.0 + i * spacing;
        const int w = widths.at(int(random() % widths.size()));
        const int h = heights.at(int(random() % heights.size()));
        const int left = std::max(int(x - (w + 10) / 2.0), plotLeft);
        boxes.append(QRect(QPoint(left, base - 9 - h), QPoint(left + w + 9, base)));
    }
    return boxes;
}

bool meetsAny(const QRect& box, const QList<QRect>& placed)
{
    return std::any_of(placed.cbegin(), placed.cend(),
                       [&](const QRect& other) { return other.intersects(box); });
}

} // namespace

class GraphNotePlacerTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesStackAsTheRuleSays_data();
    void boxesStackAsTheRuleSays();
};

void GraphNotePlacerTest::boxesStackAsTheRuleSays_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<int>("plotHeight");
    // Whether the rule would move some box wholly above the plot.
    QTest::addColumn<bool>("overflows");

    const QList<int> oneLine{14};
    const QList<int> lines{14, 28, 42};
    const QList<int> texts{0, 12, 31, 44, 58, 90};
    QTest::newRow("apart") << 30 << 120.0 << texts << oneLine << 300 << false;
    QTest::newRow("one stack") << 12 << 0.0 << QList<int>{40} << oneLine << 400 << false;
    QTest::newRow("close, texts of all sizes") << 90 << 3.7 << texts << lines << 6000 << false;
    QTest::newRow("at the left edge") << 40 << -4.5 << texts << oneLine << 1200 << false;
    QTest::newRow("dense, one line") << 500 << 0.01 << texts << oneLine << 250 << true;
    QTest::newRow("dense, several lines") << 500 << 0.02 << texts << lines << 250 << true;
    // Boxes refused while the crowd moves on, and placed again beside it.
    QTest::newRow("a moving crowd") << 800 << 1.5 << texts << lines << 250 << true;
}

void GraphNotePlacerTest::boxesStackAsTheRuleSays()
{
    QFETCH(int, count);
    QFETCH(double, spacing);
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, heights);
    QFETCH(int, plotHeight);
    QFETCH(bool, overflows);

    const int base = plotHeight + 8;
    const int top = 9;
    const QList<QRect> boxes = noteBoxes(count, spacing, widths, heights, base);

    QList<QRect> byTheRule;
    for (const QRect& box : boxes)
        byTheRule.append(stackedByTheRule(box, byTheRule));
    const auto aboveThePlot = [top](const QRect& box) { return box.bottom() < top; };
    QCOMPARE(std::any_of(byTheRule.cbegin(), byTheRule.cend(), aboveThePlot), overflows);

    GraphNotePlacer placer(top, base);
    QList<QRect> placed;
    int refused = 0;
    int refusedUnmeasured = 0;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const QString which = QStringLiteral("box %1").arg(i);
        const bool taken =
            placer.taken(boxes.at(i).left(), boxes.at(i).right(), boxes.at(i).height());
        QRect box = boxes.at(i);
        if (!placer.place(box)) {
            // Refused only where the box has no place within the plot.
            for (QRect level = boxes.at(i); level.bottom() >= top;
                 level.translate(0, -level.height()))
                QVERIFY2(meetsAny(level, placed), qPrintable(which));
            ++refused;
            refusedUnmeasured += taken ? 1 : 0;
            continue;
        }
        QVERIFY2(!taken, qPrintable(which));
        // On the lowest level free of every box placed before it.
        QVERIFY2(box.bottom() >= top && box.bottom() <= base, qPrintable(which));
        QVERIFY2(!meetsAny(box, placed), qPrintable(which));
        for (QRect level = boxes.at(i); level.bottom() > box.bottom();
             level.translate(0, -level.height()))
            QVERIFY2(meetsAny(level, placed), qPrintable(which));
        // Until the first box the rule moves above the plot, the same boxes.
        if (refused == 0)
            QCOMPARE(box, byTheRule.at(i));
        placed.append(box);
    }
    QCOMPARE(placer.boxes(), placed);
    QCOMPARE(refused > 0, overflows);
    // Where the plot is full, most notes are passed over without trying.
    if (overflows)
        QVERIFY2(refusedUnmeasured > refused / 2,
                 qPrintable(QStringLiteral("%1 of %2").arg(refusedUnmeasured).arg(refused)));
}

QTEST_APPLESS_MAIN(GraphNotePlacerTest)
#include "tst_graphnoteplacer.moc"
