#include "widgets/WrappingLabel.h"

#include <QResizeEvent>

WrappingLabel::WrappingLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize WrappingLabel::minimumSizeHint() const
{
    const QSize wrapped = QLabel::minimumSizeHint();
    // Until its layout has given it a width, the label's own is a stand-in.
    if (!testAttribute(Qt::WA_Resized) || text().isEmpty()) {
        return wrapped;
    }
    return {wrapped.width(), std::max(wrapped.height(), heightForWidth(width()))};
}

void WrappingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Narrower, the text takes more lines; wider, fewer.
    if (event->oldSize().width() != event->size().width()) {
        updateGeometry();
    }
}
