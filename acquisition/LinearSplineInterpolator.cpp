/*
 * Keeps control points sorted by input and builds one linear calibrator for each neighbouring
 * pair; a reading goes to the one that covers it, whose signal is passed on as this object's own.
 * makeInterpolators has to follow the last newPoint, because input() picks a segment by its
 * position among the points.
 */
#include "acquisition/LinearSplineInterpolator.h"

#include "acquisition/LinearCalibrator.h"

#include <algorithm>

LinearSplineInterpolator::LinearSplineInterpolator(QObject* parent)
    : QObject(parent)
{
}

LinearSplineInterpolator::~LinearSplineInterpolator()
{
    qDeleteAll(m_segments);
}

void LinearSplineInterpolator::newPoint(double input, double output)
{
    m_points.insert(input, output);
}

void LinearSplineInterpolator::makeInterpolators()
{
    // One point makes no segment. Until segments exist, input() returns readings unchanged and
    // emits nothing.
    if (m_points.size() < 2) {
        return;
    }
    // Deferred, as a segment may be in the middle of emitting.
    for (LinearCalibrator* segment : std::as_const(m_segments)) {
        segment->deleteLater();
    }
    m_segments.clear();
    for (auto p = m_points.cbegin(), q = std::next(p); q != m_points.cend(); ++p, ++q) {
        auto* segment = new LinearCalibrator;
        segment->setMeasuredLower(p.key());
        segment->setMappedLower(p.value());
        segment->setMeasuredUpper(q.key());
        segment->setMappedUpper(q.value());
        // An open range is what lets the end segments extrapolate.
        segment->setClosedRange(false);
        connect(segment, &LinearCalibrator::newData, this, &LinearSplineInterpolator::newData);
        m_segments.append(segment);
    }
}

Measurement LinearSplineInterpolator::input(Measurement measure)
{
    if (m_segments.isEmpty()) {
        return measure;
    }
    const auto below =
        std::distance(m_points.cbegin(), std::as_const(m_points).lowerBound(measure.value));
    // For points at 0, 10 and 20, the value 15 has two points below it and gets segment 1. The
    // clamp sends -5 to segment 0 and 25 to segment 1.
    const qsizetype segment = std::clamp<qsizetype>(below - 1, 0, m_segments.size() - 1);
    return m_segments.at(segment)->input(measure);
}
