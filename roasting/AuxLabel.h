#ifndef AUXLABEL_H
#define AUXLABEL_H

#include <QColor>
#include <QString>
#include <QWidget>

// A strip with centred text on a solid background: the title and rate strips
// of the indicators and the small texts of the timer.
class AuxLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   backgroundColorChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit AuxLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;

public slots:
    void setText(const QString& value);
    void setBackgroundColor(const QColor& value);
    void setColor(const QColor& value);

signals:
    void textChanged(const QString& text);
    void backgroundColorChanged(const QColor& color);
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    QColor m_backgroundColor{QStringLiteral("black")};
    QColor m_color{QStringLiteral("white")};
};

#endif
