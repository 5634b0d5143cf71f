#ifndef CONFIGDIALOGLAYOUT_H
#define CONFIGDIALOGLAYOUT_H

#include <QString>

class QDialog;
class QWidget;

// The frame every configuration dialog shares: its content above OK and
// Cancel, OK held back while a number field holds no number.
class ConfigDialogLayout
{
public:
    static void arrange(QDialog* dialog, QWidget* content, const QString& title);
};

#endif
