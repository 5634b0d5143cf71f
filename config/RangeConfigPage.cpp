/*
 * Lists the ranges of one roaster and lets them be added, edited and deleted. The settings hold
 * the data and the rows are a copy, rebuilt by setKey after an accepted dialog or a deletion.
 * Dialogs do not block, so the slots that open them return before anything has been saved.
 */
#include "config/RangeConfigPage.h"

#include "acquisition/RoasterSettings.h"
#include "config/ConfigDialogOpener.h"
#include "config/KeyListPanel.h"
#include "config/RangeSettingsDialog.h"

#include <QPushButton>
#include <QSettings>

RangeConfigPage::RangeConfigPage()
    : m_list(new KeyListPanel(tr("Edit Range"), tr("Delete Range")))
{
    auto* newButton = new QPushButton(tr("New Range"));
    connect(newButton, &QPushButton::clicked, this, &RangeConfigPage::newRange);

    m_list->placeIn(this, newButton);
    m_list->connectTo(this, &RangeConfigPage::editRange, &RangeConfigPage::handleEditButton,
                      &RangeConfigPage::handleDeleteButton,
                      &RangeConfigPage::handleSelectionChanged);
}

// Also serves as the reload, called with m_roasterKey itself. The rows are cleared first, as the
// loop only appends and would otherwise list each range twice.
void RangeConfigPage::setKey(const QString& roasterKey)
{
    m_roasterKey = roasterKey;
    m_list->clear();
    QSettings settings;
    for (const QString& rangeKey :
         RoasterSettings::readKeyList(settings, RoasterSettings::rangeListPath(roasterKey))) {
        // An entry without a usable key is listed only to be deleted.
        const QString name = RoasterSettings::isUsableKey(rangeKey)
            ? RoasterSettings::range(settings, rangeSettingsGroup(roasterKey, rangeKey)).name
            : QString();
        m_list->appendEntry(name, rangeKey);
    }
}

QString RangeConfigPage::rangeSettingsGroup(const QString& roasterKey, const QString& rangeKey)
{
    return RoasterSettings::rangeGroup(roasterKey, rangeKey);
}

void RangeConfigPage::addToRangeList(const QString& rangeKey)
{
    RoasterSettings::appendToKeyList(RoasterSettings::rangeListPath(m_roasterKey), rangeKey);
    setKey(m_roasterKey);
}

// The range key joins the list only on acceptance. The list path is taken now, so the range goes
// to the roaster shown at this moment even if the page has since moved to another one, which is
// then the one reloaded.
void RangeConfigPage::newRange()
{
    const QString rangeKey = RoasterSettings::newKey();
    auto* dialog = new RangeSettingsDialog;
    dialog->setKey(rangeSettingsGroup(m_roasterKey, rangeKey));
    ConfigDialogOpener::openForNewEntry(dialog, RoasterSettings::rangeListPath(m_roasterKey),
                                        rangeKey, this, [this] { setKey(m_roasterKey); });
}

void RangeConfigPage::editRange(QModelIndex index)
{
    const QString rangeKey = index.data(KeyListPanel::KeyRole).toString();
    // Such a row has no group to edit, so activating it or pressing the edit button does nothing.
    if (!RoasterSettings::isUsableKey(rangeKey)) {
        return;
    }
    auto* dialog = new RangeSettingsDialog;
    dialog->setKey(rangeSettingsGroup(m_roasterKey, rangeKey));
    ConfigDialogOpener::open(dialog, this, [this] { setKey(m_roasterKey); });
}

void RangeConfigPage::handleEditButton()
{
    // Opens one dialog for each selected range, all at the same time. The rows are not rebuilt
    // inside this loop, so the remaining indexes stay valid.
    for (const QModelIndex& index : m_list->selectedIndexes()) {
        editRange(index);
    }
}

void RangeConfigPage::handleDeleteButton()
{
    const QString roasterKey = m_roasterKey;
    m_list->removeSelected(
        RoasterSettings::rangeListPath(roasterKey),
        [roasterKey](const QString& key) { return rangeSettingsGroup(roasterKey, key); });
    // Runs after the removal, which needs the selection that this reload clears.
    setKey(m_roasterKey);
}

void RangeConfigPage::handleSelectionChanged()
{
    m_list->updateButtons();
}
