#ifndef CONFIGDIALOGLAYOUT_H
#define CONFIGDIALOGLAYOUT_H

#include <QString>

class QDialog;
class QWidget;
class StillListedCheck;

// The frame every configuration dialog shares: its content above OK and
// Cancel, OK held back while a number field holds no number, and refused,
// with a line saying why, once what the dialog edits was deleted elsewhere.
// The dialog tells the returned check what it edits.
class ConfigDialogLayout
{
public:
    static StillListedCheck* arrange(QDialog* dialog, QWidget* content, const QString& title);
};

#endif
