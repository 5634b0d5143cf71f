/*
 * Turns a text description into a signal that can be sampled at any time in seconds. parse() picks
 * the kind and fills in its numbers, leaving curves to loadCurve(), which reads the rows into
 * m_points. valueAt() then computes from those members without changing them, so parse() has to
 * succeed first.
 */
#include "Waveform.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

bool Waveform::parse(const QString& spec, QString* error)
{
    const QStringList parts = spec.split(QLatin1Char(':'));
    const QString kind = parts.value(0);
    bool ok = true;
    // ok only ever goes from true to false here, so one unreadable number spoils the whole text
    // whatever follows it.
    auto number = [&](int index) {
        bool converted = false;
        const double value = parts.value(index).toDouble(&converted);
        ok = ok && converted;
        return value;
    };
    if (kind == QLatin1String("constant") && parts.size() == 2) {
        m_kind = Kind::Constant;
        m_from = number(1);
    } else if (kind == QLatin1String("ramp") && parts.size() == 4) {
        m_kind = Kind::Ramp;
        m_from = number(1);
        m_to = number(2);
        m_duration = number(3);
        // valueAt() divides by the duration, so zero and negative ones are refused.
        ok = ok && m_duration > 0;
    } else if (kind == QLatin1String("curve") && (parts.size() == 2 || parts.size() == 3)) {
        m_kind = Kind::Curve;
        const int column = parts.size() == 3 ? parts.at(2).toInt(&ok) : 1;
        return ok && column >= 1 && loadCurve(parts.at(1), column, error);
    } else {
        ok = false;
    }
    if (!ok) {
        *error = QStringLiteral("bad waveform: %1").arg(spec);
    }
    return ok;
}

bool Waveform::loadCurve(const QString& path, int column, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read curve %1").arg(path);
        return false;
    }
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = line.split(separators, Qt::SkipEmptyParts);
        bool timeOk = false;
        bool valueOk = false;
        const double time = fields.value(0).toDouble(&timeOk);
        // A row with too few columns gives its last one. For a row holding only a time that is the
        // time itself, which the size check below rejects.
        const double value = fields.value(qMin(column, int(fields.size()) - 1)).toDouble(&valueOk);
        if (!timeOk || !valueOk || fields.size() < 2) {
            continue; // a heading or a note in the recording
        }
        // Strictly rising times keep the divisor in valueAt() above zero; a repeated time would
        // make it 0.
        if (!m_points.isEmpty() && time <= m_points.last().x()) {
            *error = QStringLiteral("curve times must increase: %1").arg(line);
            return false;
        }
        m_points.append(QPointF(time, value));
    }
    if (m_points.isEmpty()) {
        *error = QStringLiteral("curve %1 has no rows").arg(path);
        return false;
    }
    return true;
}

void Waveform::setLooping(bool looping)
{
    m_looping = looping;
}

double Waveform::valueAt(double seconds) const
{
    switch (m_kind) {
    case Kind::Constant:
        return m_from;
    case Kind::Ramp:
        // For 70 to 430 over 600 s, 300 s gives 70 + 360 * 0.5 = 250; from 600 s on it stays at
        // 430.
        return m_from + (m_to - m_from) * qBound(0.0, seconds / m_duration, 1.0);
    case Kind::Curve:
        break;
    }
    const double first = m_points.first().x();
    const double span = m_points.last().x() - first;
    if (m_looping && span > 0) {
        // For rows from 10 s to 70 s the span is 60, so 135 s maps to 10 + 5 = 15 s. Exactly 70 s
        // maps back to 10 s, the first row.
        seconds = first + std::fmod(seconds - first, span);
    }
    if (seconds <= first) {
        return m_points.first().y();
    }
    for (int i = 1; i < m_points.size(); ++i) {
        const QPointF& a = m_points.at(i - 1);
        const QPointF& b = m_points.at(i);
        if (seconds <= b.x()) {
            // Linear between neighbours: rows (10, 100) and (20, 200) give 150 at 15 s.
            return a.y() + (b.y() - a.y()) * (seconds - a.x()) / (b.x() - a.x());
        }
    }
    return m_points.last().y();
}
