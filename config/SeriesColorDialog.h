#ifndef SERIESCOLORDIALOG_H
#define SERIESCOLORDIALOG_H

#include <QDialog>
#include <QString>

class ColorButton;
class QLineEdit;
class StillListedCheck;

// Edits one {series name, colour} entry of a settings array, such as a
// roaster's reference-series colours. Saves when accepted.
class SeriesColorDialog : public QDialog
{
    Q_OBJECT

public:
    SeriesColorDialog();

    // Entry index of the array at arrayPath; an index outside the array
    // prepares a new entry.
    void setSettingsKey(const QString& arrayPath, int index);

public slots:
    void saveSettings();

private:
    QLineEdit* m_name;
    ColorButton* m_color;
    QString m_arrayPath;
    // The name the entry had when the dialog was opened; empty for a new one.
    QString m_previousName;
    StillListedCheck* m_stillListed;
};

#endif
