/*
 * Shows the settings pages of one roaster as tabs, or a hint when the key is empty. setKey is the
 * single entry point, also for the constructor: it hands a non-empty key to every page and then
 * turns the stack to the tabs. Edits stay within the pages, except that a name change on the
 * roaster page is passed on as this widget's own signal.
 */
#include "config/RoasterConfigWidget.h"

#include "config/ControlConfigPage.h"
#include "config/DeviceConfigPage.h"
#include "config/GraphConfigPage.h"
#include "config/RangeConfigPage.h"
#include "config/RoasterConfigPage.h"
#include "config/TranslationConfigPage.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The values are indices into m_stack, so they must match the order of the addWidget calls in the
// constructor: hint 0, tabs 1.
enum StackPage { HintPage, TabsPage };

} // namespace

RoasterConfigWidget::RoasterConfigWidget(const QString& key)
    : m_stack(new QStackedWidget)
    , m_tabs(new QTabWidget)
    , m_roasterPage(new RoasterConfigPage)
    , m_devicePage(new DeviceConfigPage)
    , m_controlPage(new ControlConfigPage)
    , m_graphPage(new GraphConfigPage)
    , m_rangePage(new RangeConfigPage)
    , m_translationPage(new TranslationConfigPage)
{
    m_tabs->addTab(m_roasterPage, tr("Roaster"));
    m_tabs->addTab(m_devicePage, tr("Devices"));
    m_tabs->addTab(m_controlPage, tr("Controls"));
    m_tabs->addTab(m_graphPage, tr("Graphs"));
    m_tabs->addTab(m_rangePage, tr("Ranges"));
    m_tabs->addTab(m_translationPage, tr("Translation"));
    m_stack->addWidget(new QLabel(tr("Select a roaster.")));
    m_stack->addWidget(m_tabs);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(m_roasterPage, &RoasterConfigPage::nameChanged, this,
            &RoasterConfigWidget::nameChanged);
    setKey(key);
}

void RoasterConfigWidget::setKey(QString key)
{
    m_key = key;
    if (key.isEmpty()) {
        // The pages keep the roaster they showed.
        m_stack->setCurrentIndex(HintPage);
        return;
    }
    // The pages load before the stack turns, so the tabs first appear with this roaster's values.
    m_roasterPage->setKey(key);
    m_devicePage->setKey(key);
    m_controlPage->setKey(key);
    m_graphPage->setKey(key);
    m_rangePage->setKey(key);
    m_translationPage->setKey(key);
    m_stack->setCurrentIndex(TabsPage);
}
