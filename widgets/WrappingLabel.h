#ifndef WRAPPINGLABEL_H
#define WRAPPINGLABEL_H

#include <QLabel>

// A line for messages of any length, such as a database's reasons: it wraps
// its plain text at the width its window gives it and asks for the height
// the wrapped text takes there, so a long message grows the window rather
// than running out of it or squeezing the fields beside it.
class WrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

#endif
