#ifndef WAVEFORM_H
#define WAVEFORM_H

#include <QList>
#include <QPointF>
#include <QString>

// The signal the simulated unit puts on one input: a constant, a ramp that
// holds at its end, or a recorded curve of (seconds, value) rows.
class Waveform
{
public:
    // "constant:V", "ramp:FROM:TO:SECONDS" or "curve:FILE[:COLUMN]" (COLUMN
    // counts the value columns of the file from 1). Returns false and sets
    // error when the text is not one of them.
    bool parse(const QString& spec, QString* error);
    double valueAt(double seconds) const;
    // A curve repeats after its last row when looping.
    void setLooping(bool looping);

private:
    enum class Kind { Constant, Ramp, Curve };

    bool loadCurve(const QString& path, int column, QString* error);

    Kind m_kind = Kind::Constant;
    double m_from = 0.0;
    double m_to = 0.0;
    double m_duration = 0.0;
    bool m_looping = false;
    QList<QPointF> m_points;
};

#endif
