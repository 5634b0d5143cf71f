/*
 * Lays out the batch time, an optional scrolling list of range timers and a bottom row of four
 * small readings, all updated by signals from the model and its ranges. The range list is read
 * once, in the constructor. With ranges, a splitter divides batch time and list, and its state is
 * what saveState and restoreState handle.
 */
#include "roasting/TimerDisplay.h"

#include "acquisition/RangeTimer.h"
#include "roasting/AuxLabel.h"
#include "roasting/RangeTimerDisplay.h"
#include "roasting/ScalingLabel.h"
#include "roasting/TimerIndicatorModel.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Adds a label to the row and returns it, so that the caller can connect it to the matching model
// signal.
AuxLabel* strip(QHBoxLayout* row, const QString& text, const QString& toolTip)
{
    auto* label = new AuxLabel(nullptr);
    label->setText(text);
    label->setToolTip(toolTip);
    row->addWidget(label, 0);
    return label;
}

} // namespace

TimerDisplay::TimerDisplay(TimerIndicatorModel* model)
    : QWidget(nullptr)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* title = new AuxLabel(nullptr);
    title->setText(tr("Timer"));
    layout->addWidget(title, 0);

    auto* batchTimer = new ScalingLabel(nullptr);
    // A placeholder until the first batchTextChanged arrives.
    batchTimer->setText(QStringLiteral("00:00"));
    connect(model, &TimerIndicatorModel::batchTextChanged, batchTimer, &ScalingLabel::setText);

    const QList<RangeTimer*> ranges = model->ranges();
    if (ranges.isEmpty()) {
        // The splitter is already a child of this widget but joins no layout here, so it would
        // otherwise appear over the other contents.
        m_splitter->hide();
        layout->addWidget(batchTimer, 1);
    } else {
        m_splitter->addWidget(batchTimer);
        auto* scrollArea = new QScrollArea;
        scrollArea->setWidgetResizable(true);
        auto* list = new QWidget;
        auto* listLayout = new QVBoxLayout(list);
        for (RangeTimer* range : ranges) {
            auto* rangeDisplay = new RangeTimerDisplay(range);
            listLayout->addWidget(rangeDisplay);
            // When a range becomes active, the list scrolls to it with a vertical margin of 50
            // pixels, keeping some of its neighbours in view.
            connect(range, &RangeTimer::activeChanged, this,
                    [scrollArea, rangeDisplay](bool active) {
                        if (active) {
                            scrollArea->ensureWidgetVisible(rangeDisplay, 0, 50);
                        }
                    });
        }
        scrollArea->setWidget(list);
        m_splitter->addWidget(scrollArea);
        layout->addWidget(m_splitter, 1);
        // Set after both children are in place; list and batch time share the width at about 2 to
        // 1.
        m_splitter->setSizes({200, 400});
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Translation, end and remaining time start with the model's current text, whereas the cooling
    // timer starts at a fixed "00:00".
    AuxLabel* translation = strip(row, model->translationText(), tr("Profile translation"));
    connect(model, &TimerIndicatorModel::translationTextChanged, translation, &AuxLabel::setText);
    AuxLabel* end = strip(row, model->endText(), tr("Expected end time"));
    connect(model, &TimerIndicatorModel::endTextChanged, end, &AuxLabel::setText);
    AuxLabel* remaining = strip(row, model->remainingText(), tr("Expected time remaining"));
    connect(model, &TimerIndicatorModel::remainingTextChanged, remaining, &AuxLabel::setText);
    AuxLabel* cooling = strip(row, QStringLiteral("00:00"), tr("Cooling timer"));
    connect(model, &TimerIndicatorModel::coolingTextChanged, cooling, &AuxLabel::setText);
    layout->addLayout(row);
}

QByteArray TimerDisplay::saveState() const
{
    // Without ranges this is the state of an empty, hidden splitter.
    return m_splitter->saveState();
}

void TimerDisplay::restoreState(const QByteArray& state)
{
    m_splitter->restoreState(state);
}
