#ifndef GRAPHBATCHDRAWER_H
#define GRAPHBATCHDRAWER_H

#include "batch/SeriesType.h"
#include "roasting/GraphFrame.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPen>
#include <QRect>
#include <QString>

class Batch;
class GraphDrawing;
class GraphNotePlacer;
class GraphSeriesPath;
class QPaintDevice;

// Turns the curves of one kind and the notes of a batch into the steps of a
// graph drawing. Note texts are measured once for as long as the font stays.
class GraphBatchDrawer
{
public:
    struct Style
    {
        SeriesType seriesType = Series_None;
        double penWidth = 0.0;
        int noteRadius = 0;
        bool showNotes = false;
        // What the widget's painter starts with.
        QPen pen;
        QBrush brush;
    };

    void setFont(const QFont& font, const QPaintDevice* device);
    // paths keeps the curve of each column between calls; placer holds the
    // note boxes already placed, which those of this batch stack above.
    // Only what lies within the plot is drawn.
    void draw(GraphDrawing& drawing, const GraphFrame& frame, const Style& style,
              const Batch* batch, QList<GraphSeriesPath>& paths, GraphNotePlacer& placer);

private:
    void drawNotes(GraphDrawing& drawing, const GraphFrame& frame, const Style& style,
                   const Batch* batch, int noteColumn, int seriesColumn, GraphNotePlacer& placer);
    QRect noteTextBounds(const QString& text);

    static constexpr qsizetype maximumKeptBounds = 1 << 16;

    QFont m_font;
    const QPaintDevice* m_device = nullptr;
    QHash<QString, QRect> m_noteBounds;
};

#endif
