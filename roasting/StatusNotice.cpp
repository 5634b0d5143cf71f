/*
 * Falls back to the base hint while width() is still Qt's default or text is empty.
 */
#include "roasting/StatusNotice.h"

StatusNotice::StatusNotice(QWidget* parent)
    : WrappingLabel(parent)
{
}

QSize StatusNotice::sizeHint() const
{
    if (!testAttribute(Qt::WA_Resized) || text().isEmpty()) {
        return WrappingLabel::sizeHint();
    }
    return {width(), heightForWidth(width())};
}
