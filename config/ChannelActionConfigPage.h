#ifndef CHANNELACTIONCONFIGPAGE_H
#define CHANNELACTIONCONFIGPAGE_H

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// A form for actions a channel's values could start: a range timer or a
// note. It stores nothing; "Create Action" does nothing yet.
class ChannelActionConfigPage : public QWidget
{
    Q_OBJECT

public:
    ChannelActionConfigPage();

    void setKey(const QString& group);
    void saveSettings();

private:
    QString m_group;
    QComboBox* m_kind;
    QLineEdit* m_rangeName;
    QCheckBox* m_fromStart;
    QCheckBox* m_toEnd;
    QDoubleSpinBox* m_timerLower;
    QDoubleSpinBox* m_timerUpper;
    QLineEdit* m_noteText;
    QDoubleSpinBox* m_noteLower;
    QDoubleSpinBox* m_noteUpper;
};

#endif
