/*
 * Stacks title, value and rate labels and rewrites the value and rate only when their formatted
 * text differs from the last one shown. The title label is not kept as a member; it follows
 * titleChanged().
 */
#include "roasting/IndicatorDisplay.h"

#include "roasting/AuxLabel.h"
#include "roasting/IndicatorText.h"
#include "roasting/ScalingLabel.h"

#include <QVBoxLayout>

IndicatorDisplay::IndicatorDisplay(QWidget* parent)
    : QWidget(parent)
    , m_valueLabel(new ScalingLabel(this))
    , m_rateLabel(new AuxLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* titleLabel = new AuxLabel(this);
    // m_title starts empty while the label shows a dash, so setting an empty title first changes
    // nothing.
    titleLabel->setText(tr("-"));
    connect(this, &IndicatorDisplay::titleChanged, titleLabel, &AuxLabel::setText);
    layout->addWidget(titleLabel, 0);

    m_valueLabel->setText(m_valueText);
    layout->addWidget(m_valueLabel, 1);

    m_rateLabel->setText(m_rateText);
    m_rateLabel->setToolTip(tr("Rate of change"));
    layout->addWidget(m_rateLabel, 0);
}

void IndicatorDisplay::setRate(double value)
{
    // Comparing after rounding makes 1.01 and 1.04 the same "1.0", so the label is left alone.
    const QString text = indicatorText(value, 1);
    if (text == m_rateText)
        return;
    m_rateText = text;
    m_rateLabel->setText(text);
}

void IndicatorDisplay::setTitle(const QString& t)
{
    if (t == m_title)
        return;
    m_title = t;
    emit titleChanged(m_title);
}

void IndicatorDisplay::showValueText(const QString& text)
{
    if (text == m_valueText)
        return;
    m_valueText = text;
    m_valueLabel->setText(text);
}
