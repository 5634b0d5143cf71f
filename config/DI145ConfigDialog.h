#ifndef DI145CONFIGDIALOG_H
#define DI145CONFIGDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>

class DI145ChannelConfigPage;
class QComboBox;
class QLineEdit;
class StillListedCheck;

// Edits one DATAQ DI-145 device of a roaster: its name, the serial port it
// is read from and its four analogue inputs. Writes only when accepted.
class DI145ConfigDialog : public QDialog
{
    Q_OBJECT

public:
    DI145ConfigDialog();

    // The device's group, "machines/<roaster>/devices/<device>".
    void setKey(const QString& group);

public slots:
    void saveSettings();

private:
    QComboBox* m_detectedPorts;
    QLineEdit* m_name;
    QLineEdit* m_port;
    QList<DI145ChannelConfigPage*> m_channels;
    QString m_group;
    StillListedCheck* m_stillListed;
};

#endif
