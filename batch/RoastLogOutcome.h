#ifndef ROASTLOGOUTCOME_H
#define ROASTLOGOUTCOME_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What came of reading a roast log: whether the profile was read whole,
// only in part or not at all, and why, in words a window shows after the
// profile's name.
class RoastLogOutcome
{
    Q_DECLARE_TR_FUNCTIONS(RoastLogOutcome)

public:
    enum class Extent { Whole, Part, Nothing };

    Extent extent() const;
    // Why the profile was not read whole, each a clause, in the order met.
    QStringList reasons() const;
    // The sentence that tells of a profile not read whole, naming it by its
    // title; empty when it was read whole.
    QString message(const QString& title) const;

    // For the reader: something of the document is not read, for the
    // reason given.
    void addReason(const QString& reason);
    // For the reader: the document has come as far as its data, so what is
    // not read from here on leaves the profile in part.
    void reachData();

private:
    QStringList m_reasons;
    bool m_reachedData = false;
};

#endif
