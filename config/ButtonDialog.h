#ifndef BUTTONDIALOG_H
#define BUTTONDIALOG_H

#include <QDialog>
#include <QString>

class QLineEdit;
class StillListedCheck;

// Edits one control button of a roaster: the name the configuration lists,
// the text on the button and the note it records. Saves when accepted.
class ButtonDialog : public QDialog
{
    Q_OBJECT

public:
    ButtonDialog();

    // The control's group, "machines/<roaster>/controls/<control>".
    void setKey(const QString& group);

public slots:
    void saveSettings();

private:
    QLineEdit* m_name;
    QLineEdit* m_text;
    QLineEdit* m_note;
    QString m_group;
    StillListedCheck* m_stillListed;
};

#endif
