/*
 * Keeps a colour and the button's look in step: a click opens the colour dialog, and an accepted
 * choice goes through setColor(), which stores it, restyles the button and emits colorChanged().
 */
#include "config/ColorButton.h"

#include <QColorDialog>

ColorButton::ColorButton(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &ColorButton::chooseColor);
}

QColor ColorButton::color() const
{
    return m_color;
}

void ColorButton::setColor(QColor c)
{
    if (c == m_color) {
        return;
    }
    m_color = c;
    updateButton();
    emit colorChanged(c);
}

// HexRgb leaves out alpha, so red at alpha 128 shows as #ff0000, while color() still returns the
// alpha.
void ColorButton::updateButton()
{
    // Without a colour the button keeps its ordinary look.
    setStyleSheet(m_color.isValid()
                      ? QStringLiteral("background-color:") + m_color.name(QColor::HexRgb)
                      : QString());
}

void ColorButton::chooseColor()
{
    const QColor chosen =
        QColorDialog::getColor(m_color, nullptr, QString(), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog gives an invalid colour.
    if (chosen.isValid()) {
        setColor(chosen);
    }
}
