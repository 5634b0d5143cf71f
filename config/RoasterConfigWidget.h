/*
 * Declares the widget that an owner steers with a roaster key alone, through the constructor or
 * setKey, without dealing with the pages behind it.
 */
#ifndef ROASTERCONFIGWIDGET_H
#define ROASTERCONFIGWIDGET_H

#include <QString>
#include <QWidget>

class ControlConfigPage;
class DeviceConfigPage;
class GraphConfigPage;
class QStackedWidget;
class QTabWidget;
class RangeConfigPage;
class RoasterConfigPage;
class TranslationConfigPage;

// The tabs of the selected roaster, or a hint while none is selected.
class RoasterConfigWidget : public QWidget
{
    Q_OBJECT

public:
    // An empty key is allowed and shows the hint.
    explicit RoasterConfigWidget(const QString& key);

signals:
    // Relayed from m_roasterPage, so an owner can follow renames.
    void nameChanged(QString name);

public slots:
    void setKey(QString key);

private:
    QString m_key;
    QStackedWidget* m_stack;
    QTabWidget* m_tabs;
    RoasterConfigPage* m_roasterPage;
    DeviceConfigPage* m_devicePage;
    ControlConfigPage* m_controlPage;
    GraphConfigPage* m_graphPage;
    RangeConfigPage* m_rangePage;
    TranslationConfigPage* m_translationPage;
};

#endif
