#ifndef STATUSLINE_H
#define STATUSLINE_H

#include <QWidget>

class QLabel;
class QPushButton;

// The line where a back-office window says what became of its last load or
// save. After a failed load it offers to load again.
class StatusLine : public QWidget
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    QString text() const;
    void showMessage(const QString& text);
    // Shows the failure with a "Reload" button, which asks for another load.
    void showLoadFailure(const QString& text);

signals:
    void reloadRequested();

private:
    QLabel* m_text;
    QPushButton* m_reload;
};

#endif
