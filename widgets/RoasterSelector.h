#ifndef ROASTERSELECTOR_H
#define ROASTERSELECTOR_H

#include <QComboBox>

// The configured roasters by name, each item carrying its roaster key as
// Qt::UserRole data; a roaster without a usable key is not offered. Follows
// every change of the roaster list.
class RoasterSelector : public QComboBox
{
    Q_OBJECT

public:
    explicit RoasterSelector(QWidget* parent = nullptr);

signals:
    void hasItems(bool populated);

public slots:
    void loadFromSettings(int index = 0);
};

#endif
