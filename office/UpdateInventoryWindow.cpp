/*
 * Loads the green coffees, shows the stock of the chosen one and stores a new count for it,
 * converted to pounds. Rows of the coffee box and entries of m_items share their index, so the two
 * are always filled together. Loading and saving both run as requests that answer through
 * listReceived and saveFinished. The status line reports on both, and m_countMessage remembers
 * which of its texts concerned a count, so that choosing another coffee clears only that one.
 */
#include "office/UpdateInventoryWindow.h"

#include "office/GreenInventoryRequest.h"
#include "office/OfficeRequests.h"
#include "office/StatusLine.h"
#include "office/UpdateInventoryRequest.h"
#include "util/StoredQuantity.h"
#include "util/WeightUnits.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Positions of the units in the unit box.
constexpr int Bags = 0;
constexpr int Pounds = 1;
constexpr int Kilograms = 2;

// Room for the stock of any roastery, in any of the units.
constexpr double MaximumCount = 999999999.99;

} // namespace

UpdateInventoryWindow::UpdateInventoryWindow()
    : MarvokWindow(QStringLiteral("UpdateInventoryWindow"))
    , m_stock(new QLabel(QStringLiteral(" ")))
    , m_coffee(new QComboBox)
    , m_quantity(new QDoubleSpinBox)
    , m_unit(new QComboBox)
    , m_saveButton(new QPushButton(tr("Save")))
    , m_status(new StatusLine)
{
    setWindowTitle(tr("Update Inventory - Marvok"));
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    m_stock->setObjectName(QStringLiteral("stock"));
    m_status->setObjectName(QStringLiteral("status"));
    m_coffee->setObjectName(QStringLiteral("coffee"));
    m_unit->setObjectName(QStringLiteral("unit"));
    // A QDoubleSpinBox stops at 99.99 by default, too low for a stock count; the lower bound of 0
    // rules out negative counts.
    m_quantity->setRange(0, MaximumCount);
    // save switches on the position in this box, so the order must stay that of Bags, Pounds and
    // Kilograms.
    m_unit->addItem(tr("bag"));
    m_unit->addItem(tr("Lb"));
    m_unit->addItem(tr("Kg"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_coffee, 1);
    countRow->addWidget(m_quantity);
    countRow->addWidget(m_unit);
    layout->addLayout(countRow);
    layout->addWidget(m_stock);
    layout->addWidget(m_status);
    layout->addWidget(m_saveButton);
    setCentralWidget(central);

    resizeUnlessRestored(QSize(560, 170));

    connect(m_coffee, &QComboBox::currentIndexChanged, this, &UpdateInventoryWindow::coffeeChosen);
    connect(m_saveButton, &QPushButton::clicked, this, &UpdateInventoryWindow::save);
    connect(m_status, &StatusLine::reloadRequested, this, &UpdateInventoryWindow::loadList);
    loadList();
}

void UpdateInventoryWindow::loadList()
{
    m_status->showMessage(tr("Loading the green coffees..."));
    // A failed start offers Reload, which leads back to this method.
    if (!sendOfficeRequest(new GreenInventoryRequest, this,
                           [this](GreenInventoryRequest& request) { listReceived(request); })) {
        m_status->showLoadFailure(tr("There is no database connection."));
    }
}

void UpdateInventoryWindow::listReceived(const GreenInventoryRequest& request)
{
    if (!request.loaded()) {
        m_status->showLoadFailure(
            tr("The green coffees could not be loaded: %1").arg(request.errorText().trimmed()));
        return;
    }
    // Clearing reports index -1, which updateLabel ignores. m_items must be replaced before the
    // box is filled, because the first addItem selects row 0 and so calls coffeeChosen, which
    // reads m_items at once.
    m_coffee->clear();
    m_items = request.results();
    for (const GreenInventoryItem& item : qAsConst(m_items)) {
        m_coffee->addItem(QStringLiteral("%1 (%2)").arg(item.name).arg(item.id));
    }
    // Comes last to replace the loading message, with an empty text when there are coffees to
    // choose from.
    m_status->showMessage(m_items.isEmpty() ? tr("No green coffee is in stock.") : QString());
}

void UpdateInventoryWindow::coffeeChosen(int index)
{
    // The status is cleared only if it still shows the count message. A load failure shown since
    // then keeps its text, and its Reload button, which showMessage would hide.
    if (!m_countMessage.isEmpty() && m_status->text() == m_countMessage) {
        m_status->showMessage(QString());
    }
    m_countMessage.clear();
    updateLabel(index);
}

void UpdateInventoryWindow::showCountMessage(const QString& text)
{
    m_countMessage = text;
    m_status->showMessage(text);
}

// The conversion is the pounds in one bag: 450 Lb at 150 Lb a bag reads "450 Lb (3 bags)". An
// index outside m_items, such as the -1 of an empty box, leaves the label alone.
void UpdateInventoryWindow::updateLabel(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return;
    }
    const GreenInventoryItem& item = m_items.at(index);
    m_stock->setText(tr("%1 Lb (%2 bags)").arg(item.quantity).arg(item.quantity / item.conversion));
}

void UpdateInventoryWindow::save()
{
    const int index = m_coffee->currentIndex();
    if (index < 0 || index >= m_items.size()) {
        return;
    }
    const GreenInventoryItem& item = m_items.at(index);
    const double counted = m_quantity->value();
    // Pounds need no conversion and keep this value. In bags, a count of 3 at 150 Lb a bag becomes
    // 450.
    double pounds = counted;
    switch (m_unit->currentIndex()) {
    case Bags:
        if (item.conversion <= 0) {
            // Counting in bags without a bag size would set the stock to 0.
            showCountMessage(
                tr("%1 has no bag size: count it in Lb or Kg.").arg(m_coffee->currentText()));
            return;
        }
        pounds = counted * item.conversion;
        break;
    case Kilograms:
        pounds = counted * PoundsPerKilogram;
        break;
    case Pounds:
    default:
        break;
    }
    // The check comes after the conversion, since the number in pounds is the one to be stored.
    const QString refusal = storedQuantityRefusal(tr("The count in pounds"), pounds);
    if (!refusal.isEmpty()) {
        showCountMessage(refusal);
        return;
    }
    // item refers into m_items, which a reload may replace before the answer comes, so the
    // callback takes the id by value.
    const int id = item.id;
    m_saveButton->setEnabled(false);
    // Not a count message, so choosing another coffee meanwhile leaves it standing.
    m_status->showMessage(tr("Saving the count..."));
    const bool sent = sendOfficeRequest(
        new UpdateInventoryRequest(id, pounds), this,
        [this, id, pounds](UpdateInventoryRequest& request) { saveFinished(request, id, pounds); });
    if (!sent) {
        m_saveButton->setEnabled(true);
        m_status->showMessage(tr("The count was not stored: there is no database connection."));
    }
}

void UpdateInventoryWindow::saveFinished(const UpdateInventoryRequest& request, int item,
                                         double pounds)
{
    // Save comes back on success and failure alike, since either ends the request that disabled
    // it.
    m_saveButton->setEnabled(true);
    if (!request.updated()) {
        showCountMessage(tr("The count was not stored: %1. Press Save to try again.")
                             .arg(request.errorText().trimmed()));
        return;
    }
    // The list may have been loaded again meanwhile, so the coffee is found
    // by its id rather than by the row it had.
    for (int index = 0; index < m_items.size(); ++index) {
        if (m_items.at(index).id == item) {
            // The local copy takes the stored count, so the stock shown is right without another
            // load.
            m_items[index].quantity = pounds;
            // If another coffee was chosen meanwhile, the label belongs to that one and stays; the
            // message below still names the coffee counted.
            if (index == m_coffee->currentIndex()) {
                updateLabel(index);
            }
            showCountMessage(
                tr("Counted: %1 Lb of %2.").arg(pounds).arg(m_coffee->itemText(index)));
        }
    }
}
