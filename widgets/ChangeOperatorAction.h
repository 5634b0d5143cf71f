#ifndef CHANGEOPERATORACTION_H
#define CHANGEOPERATORACTION_H

#include <QAction>
#include <QString>

// A menu entry that makes its operator the current one; it shows the name
// as it is, "&" included.
class ChangeOperatorAction : public QAction
{
    Q_OBJECT

public:
    explicit ChangeOperatorAction(const QString& name, QObject* parent = nullptr);

private:
    void changeOperator();

    QString m_name;
};

#endif
