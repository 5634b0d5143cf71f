#ifndef OPERATORSWITCHER_H
#define OPERATORSWITCHER_H

#include <QWidget>

class QLabel;
class QMenu;

// The current operator's name in a window's status bar; a left click opens
// the list of active operators to choose another.
class OperatorSwitcher : public QWidget
{
    Q_OBJECT

public:
    explicit OperatorSwitcher(QWidget* parent = nullptr);
    ~OperatorSwitcher() override;

    // For the status bar's tests and for keyboard-driven callers.
    QMenu* operatorMenu() const;
    QString shownName() const;

public slots:
    void populateMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_label;
    QMenu* m_menu;
};

#endif
