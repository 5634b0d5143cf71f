#ifndef MESSAGELABEL_H
#define MESSAGELABEL_H

#include <QLabel>

// A label for messages of any length, such as a server's own words: it
// wraps them at its width and claims the height the wrapped lines need, so
// that its window makes room for them instead of cutting them off.
class MessageLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MessageLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

#endif
