#include "office/MessageLabel.h"

#include <QResizeEvent>

MessageLabel::MessageLabel(QWidget* parent)
    : QLabel(parent)
{
    // Messages carry names and the server's words, never markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize MessageLabel::minimumSizeHint() const
{
    // A layout asks a wrapping label only for the height of its text at
    // some width of its own choosing; the lines it needs are those at the
    // width it has, which it has once it is shown.
    QSize hint = QLabel::minimumSizeHint();
    if (!text().isEmpty() && isVisible()) {
        hint.setHeight(qMax(hint.height(), heightForWidth(width())));
    }
    return hint;
}

void MessageLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) {
        updateGeometry();
    }
}
