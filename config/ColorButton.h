#ifndef COLORBUTTON_H
#define COLORBUTTON_H

#include <QColor>
#include <QPushButton>

// A push button that shows a colour as its background and lets the user
// pick another with the platform's colour dialog.
class ColorButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit ColorButton(QWidget* parent = nullptr);

    QColor color() const;
    void updateButton();

signals:
    void colorChanged(QColor color);

public slots:
    void setColor(QColor c);

private:
    void chooseColor();

    QColor m_color;
};

#endif
