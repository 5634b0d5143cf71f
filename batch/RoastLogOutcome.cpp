/*
 * Works out how much of a profile was read from the reasons gathered and whether its data was
 * reached.
 */
#include "batch/RoastLogOutcome.h"

RoastLogOutcome::Extent RoastLogOutcome::extent() const
{
    if (m_reasons.isEmpty()) {
        return Extent::Whole;
    }
    // Call order is irrelevant: a reason added before reachData() still ends as Part.
    return m_reachedData ? Extent::Part : Extent::Nothing;
}

QStringList RoastLogOutcome::reasons() const
{
    return m_reasons;
}

QString RoastLogOutcome::message(const QString& title) const
{
    const QString why = m_reasons.join(QStringLiteral("; "));
    switch (extent()) {
    case Extent::Whole:
        break;
    case Extent::Part:
        // One arg() call fills both, so a "%2" inside the title stays literal.
        return tr("\"%1\" was read only in part: %2.").arg(title, why);
    case Extent::Nothing:
        return tr("\"%1\" was not loaded: %2.").arg(title, why);
    }
    return QString();
}

void RoastLogOutcome::addReason(const QString& reason)
{
    m_reasons.append(reason);
}

void RoastLogOutcome::reachData()
{
    m_reachedData = true;
}
