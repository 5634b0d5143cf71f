#ifndef SCALINGLABEL_H
#define SCALINGLABEL_H

#include <QFont>
#include <QString>
#include <QWidget>

// A label whose font grows and shrinks so that its text fills the space the
// layout gives it, less the padding on every side.
class ScalingLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int padding READ padding WRITE setPadding NOTIFY paddingChanged)

public:
    explicit ScalingLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    int padding() const { return m_padding; }
    // The font the text is drawn in; only its point size ever changes.
    QFont labelFont() const { return m_font; }

    QSize sizeHint() const override;

    void resizeFont();

public slots:
    void setText(const QString& value);
    void setPadding(int value);

signals:
    void textChanged(const QString& text);
    void paddingChanged(int padding);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    int m_padding = 2;
    QFont m_font;
};

#endif
