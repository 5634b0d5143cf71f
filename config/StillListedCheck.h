#ifndef STILLLISTEDCHECK_H
#define STILLLISTEDCHECK_H

#include <QObject>
#include <QString>

#include <functional>

class QLabel;

// Keeps a configuration dialog from storing once what it edits was deleted
// in another window while it was open: its roaster, or the device, button,
// range or series colour it was opened on, no longer listed. Storing would
// write the group again as junk, and the edit would be lost without a word;
// instead OK stores nothing and the dialog says why. An entry that was not
// listed yet, a new one, is stored as long as its roaster still is.
class StillListedCheck : public QObject
{
    Q_OBJECT

public:
    // notice is the dialog's line for the reason, hidden until needed.
    StillListedCheck(QObject* parent, QLabel* notice);

    // The group of a device, control or range, or any group below a roaster.
    void watchGroup(const QString& group);
    // An entry of a roaster's reference colours; an empty name for a new one.
    void watchSeries(const QString& arrayPath, const QString& name);

    // On OK: whether the dialog may store; if not, it says why, also in the
    // log.
    bool allowsStoring();

private:
    void watchRoaster(const QString& roasterKey);

    QLabel* m_notice;
    QString m_what;
    // Each gives the reason storing is refused, or nothing.
    std::function<QString()> m_roasterGone;
    std::function<QString()> m_entryGone;
};

#endif
