#ifndef RANGETEXTFIGURES_H
#define RANGETEXTFIGURES_H

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Everything the one-line text of a range timer is made of. Durations are
// milliseconds; the percentages are already in percent.
struct RangeTextFigures
{
    QString name;
    qint64 liveDuration = 0;
    qint64 batchElapsed = 0;
    double liveRate = 0.0;
    double livePercent = 0.0;

    bool planValid = false;
    qint64 planDuration = 0;
    double planRate = 0.0;
    double planPercent = 0.0;
    qint64 referenceDuration = 0;

    bool showRate = true;
    bool showPercent = false;
    bool showModifiedPercent = false;
    int mpMode = 0;

    bool hasPartner = false;
    qint64 partnerLiveDuration = 0;
    qint64 partnerPlanDuration = 0;
};

Q_DECLARE_METATYPE(RangeTextFigures)

#endif
