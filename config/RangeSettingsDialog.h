#ifndef RANGESETTINGSDIALOG_H
#define RANGESETTINGSDIALOG_H

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;
class StillListedCheck;

// "Range Configuration": edits one range timer of a roaster, the phase of
// a batch between a start and an end condition on a channel, and what its
// timer shows. Writes only when accepted.
class RangeSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    RangeSettingsDialog();

    // The range's group, "machines/<roaster>/ranges/<range>".
    void setKey(const QString& group);

public slots:
    void saveSettings();

private:
    void showConditionRows();

    QLineEdit* m_name;
    QLineEdit* m_channel;
    QComboBox* m_startCondition;
    QComboBox* m_endCondition;
    QSpinBox* m_startValue;
    QSpinBox* m_endValue;
    QLineEdit* m_startNote;
    QLineEdit* m_endNote;
    QSpinBox* m_skip;
    QSpinBox* m_minDuration;
    QCheckBox* m_showRate;
    QCheckBox* m_showPercent;
    QCheckBox* m_showModifiedPercent;
    QComboBox* m_mpMode;
    QComboBox* m_mpRange;
    QString m_group;
    StillListedCheck* m_stillListed;
    QFormLayout* m_definition;
    int m_startValueRow;
    int m_endValueRow;
    int m_startNoteRow;
    int m_endNoteRow;
    int m_skipRow;
};

#endif
