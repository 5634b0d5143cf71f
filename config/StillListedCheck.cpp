/*
 * Compares what was listed when a dialog was given its entry with what is listed when it wants to
 * store. The watch functions set up one test for the roaster and one for the entry, and
 * allowsStoring runs them, so watching has to come first.
 */
#include "config/StillListedCheck.h"

#include "acquisition/RoasterSettings.h"

#include <QDebug>
#include <QLabel>

StillListedCheck::StillListedCheck(QObject* parent, QLabel* notice)
    : QObject(parent)
    , m_notice(notice)
{
    m_notice->hide();
}

void StillListedCheck::watchGroup(const QString& group)
{
    m_what = group;
    watchRoaster(RoasterSettings::roasterKeyOf(group));
    const QString listPath = RoasterSettings::keyListPathOf(group);
    const QString key = RoasterSettings::entryKeyOf(group);
    m_entryGone = nullptr;
    // The test is set up only for an entry that is listed now; for a new one it stays empty and
    // can't refuse. The lambda holds copies and reads the list again at each call, so it notices
    // later deletions.
    if (!listPath.isEmpty() && RoasterSettings::readKeyList(listPath).contains(key)) {
        m_entryGone = [listPath, key] {
            return RoasterSettings::readKeyList(listPath).contains(key)
                ? QString()
                : tr("This entry was deleted in another window, so nothing was stored.");
        };
    }
}

void StillListedCheck::watchSeries(const QString& arrayPath, const QString& name)
{
    m_what = QStringLiteral("%1 \"%2\"").arg(arrayPath, name);
    watchRoaster(RoasterSettings::roasterKeyOf(arrayPath));
    m_entryGone = nullptr;
    if (!name.isEmpty() && RoasterSettings::referenceColorMap(arrayPath).contains(name)) {
        m_entryGone = [arrayPath, name] {
            return RoasterSettings::referenceColorMap(arrayPath).contains(name)
                ? QString()
                : tr("This series colour was deleted in another window, so nothing was "
                     "stored.");
        };
    }
}

void StillListedCheck::watchRoaster(const QString& roasterKey)
{
    // Cleared first, so that a second watch doesn't keep the test for an earlier roaster.
    m_roasterGone = nullptr;
    if (RoasterSettings::roasterKeys().contains(roasterKey)) {
        m_roasterGone = [roasterKey] {
            return RoasterSettings::roasterKeys().contains(roasterKey)
                ? QString()
                : tr("This roaster was deleted in another window, so nothing was stored.");
        };
    }
}

bool StillListedCheck::allowsStoring()
{
    // The roaster comes first, so when both are gone the notice names the roaster. An empty test
    // counts as passed.
    for (const auto& gone : {m_roasterGone, m_entryGone}) {
        const QString reason = gone ? gone() : QString();
        if (!reason.isEmpty()) {
            qWarning().noquote() << QStringLiteral("Not stored, %1: %2").arg(m_what, reason);
            m_notice->setText(reason);
            m_notice->show();
            return false;
        }
    }
    return true;
}
