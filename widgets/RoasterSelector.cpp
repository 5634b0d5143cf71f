/*
 * Fills a combo box from the stored roaster keys and updates it in place on later notices. Items
 * are matched by key, so a renamed roaster keeps its position and a new one goes to the end.
 * Construction runs the same load, before a caller can connect to hasItems.
 */
#include "widgets/RoasterSelector.h"

#include "acquisition/RoasterSettings.h"
#include "widgets/ApplicationServices.h"

#include <QSettings>

namespace {

// Marks the items still listed while the list is brought in line.
constexpr int PresentRole = Qt::UserRole + 1;

} // namespace

RoasterSelector::RoasterSelector(QWidget* parent)
    : QComboBox(parent)
{
    loadFromSettings(0);
    if (ApplicationServices* services = ApplicationServices::instance()) {
        // The notice's argument arrives as the index to select.
        connect(services, &ApplicationServices::roasterListChanged, this,
                &RoasterSelector::loadFromSettings);
    }
}

void RoasterSelector::loadFromSettings(int index)
{
    const QStringList keys = RoasterSettings::offeredRoasterKeys();
    const int itemsBefore = count();
    // With items A, B, C and keys A, C, 2 < 3 holds: all marks are cleared, A and C are marked
    // again, and B is removed below.
    const bool shrinking = keys.size() < itemsBefore;
    if (shrinking) {
        for (int i = 0; i < itemsBefore; ++i) {
            setItemData(i, false, PresentRole);
        }
    }

    QSettings settings;
    for (const QString& key : keys) {
        settings.beginGroup(RoasterSettings::roasterGroup(key));
        const QString name = settings.value(RoasterSettings::RoasterKeys::Name).toString();
        settings.endGroup();
        const int found = findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found < 0) {
            addItem(name, key);
            setItemData(count() - 1, true, PresentRole);
        } else {
            setItemText(found, name);
            setItemData(found, true, PresentRole);
        }
    }

    // The list changes by one roaster per notice, so one removal suffices.
    if (shrinking) {
        for (int i = 0; i < count(); ++i) {
            if (!itemData(i, PresentRole).toBool()) {
                removeItem(i);
                break;
            }
        }
    }

    // An index outside the list leaves nothing selected.
    setCurrentIndex(index);
    emit hasItems(count() > 0);
}
