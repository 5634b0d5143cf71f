#ifndef SERIESTYPE_H
#define SERIESTYPE_H

#include <QMetaType>

// The kind of a batch column.
enum SeriesType {
    Series_None = 0,
    Series_Temperature = 1,
    Series_RelativeTemperature = 2,
    Series_Control = 3,
    Series_Annotation = 4
};

Q_DECLARE_METATYPE(SeriesType)

#endif
