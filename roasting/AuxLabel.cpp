/*
 * Paints a text centred on a filled rectangle, and derives its size hint from the font and the
 * current text. Each setter ignores an unchanged value, then stores the new one, emits its signal
 * and schedules a repaint.
 */
#include "roasting/AuxLabel.h"

#include <QFontMetrics>
#include <QPainter>

AuxLabel::AuxLabel(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(fontMetrics().height() + 4);
}

QSize AuxLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.boundingRect(m_text).width() + 4, metrics.height() + 4);
}

void AuxLabel::setText(const QString& value)
{
    if (value == m_text)
        return;
    m_text = value;
    emit textChanged(m_text);
    // The size hint depends on the text, so the layout has to ask for it again; the colours do not
    // affect it.
    updateGeometry();
    update();
}

void AuxLabel::setBackgroundColor(const QColor& value)
{
    if (value == m_backgroundColor)
        return;
    m_backgroundColor = value;
    emit backgroundColorChanged(m_backgroundColor);
    update();
}

void AuxLabel::setColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    emit colorChanged(m_color);
    update();
}

void AuxLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBrush(QBrush(m_backgroundColor, Qt::SolidPattern));
    painter.drawRect(rect());
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

void AuxLabel::resizeEvent(QResizeEvent*)
{
    update();
}
