/*
 * Draws one centred line of text in the largest whole point size found to fit. Text, padding and
 * widget size all feed resizeFont, which replaces m_font; painting and sizeHint then use that
 * font. The setters refit before calling updateGeometry, so that the layout asks for a hint based
 * on the new font.
 */
#include "roasting/ScalingLabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

ScalingLabel::ScalingLabel(QWidget* parent)
    : QWidget(parent)
    , m_font(font())
{
    // Taken once from the starting font; the 4 matches the default padding of 2 above and below.
    setMinimumHeight(QFontMetrics(m_font).height() + 4);
}

QSize ScalingLabel::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return QSize(metrics.boundingRect(m_text).width() + 2 * m_padding,
                 metrics.height() + 2 * m_padding);
}

void ScalingLabel::setText(const QString& value)
{
    // An unchanged text stops here, sparing the refit and the signal.
    if (value == m_text)
        return;
    m_text = value;
    resizeFont();
    emit textChanged(m_text);
    updateGeometry();
    update();
}

void ScalingLabel::setPadding(int value)
{
    if (value == m_padding)
        return;
    m_padding = value;
    resizeFont();
    emit paddingChanged(m_padding);
    updateGeometry();
    update();
}

void ScalingLabel::resizeFont()
{
    const int availableWidth = width() - 2 * m_padding;
    const int availableHeight = height() - 2 * m_padding;
    if (m_text.isEmpty() || availableWidth <= 0 || availableHeight <= 0)
        return;

    // A font given in pixels has no point size; start from the one it shows.
    const int currentSize =
        m_font.pointSize() > 0 ? m_font.pointSize() : QFontInfo(m_font).pointSize();
    int size = std::max(currentSize, 1);
    QFont candidate = m_font;
    candidate.setPointSize(size);
    QRect bounds = QFontMetrics(candidate).boundingRect(m_text);

    // Point sizes beyond the pixel height are never needed at 72 dpi or more;
    // the bound keeps a text that measures no height from growing forever.
    const int largest = std::max(size, 4 * availableHeight);
    // Growth ends at the first size that reaches the available height, which may overshoot; the
    // next loop steps back. With size 12 and 30 pixels available, the cap is max(12, 120) = 120
    // points.
    while (bounds.height() < availableHeight && size < largest) {
        ++size;
        candidate.setPointSize(size);
        bounds = QFontMetrics(candidate).boundingRect(m_text);
    }
    while (bounds.height() > availableHeight) {
        // Giving up at zero leaves m_font untouched, since only the candidate was changed.
        if (--size == 0)
            return;
        candidate.setPointSize(size);
        bounds = QFontMetrics(candidate).boundingRect(m_text);
    }
    // Width can only shrink the result further, so the height found above still fits.
    while (bounds.width() > availableWidth) {
        if (--size == 0)
            return;
        candidate.setPointSize(size);
        bounds = QFontMetrics(candidate).boundingRect(m_text);
    }
    if (size != m_font.pointSize()) {
        m_font = candidate;
        update();
    }
}

void ScalingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

void ScalingLabel::resizeEvent(QResizeEvent*)
{
    resizeFont();
}
