#ifndef RANGEREFERENCEFIGURES_H
#define RANGEREFERENCEFIGURES_H

#include <QtGlobal>

// What a range timer learns from the reference profile. The rate and the
// percentage are only defined for a non-empty range and a non-empty
// reference; otherwise the timer keeps the figures it had.
struct RangeReferenceFigures
{
    qint64 planDuration = 0;
    bool planValid = false;
    bool planRateDefined = false;
    double planRate = 0.0;
    bool planPercentDefined = false;
    double planPercent = 0.0;
    qint64 referenceDuration = 0;
};

#endif
