#ifndef TRANSLATIONCONFIGPAGE_H
#define TRANSLATIONCONFIGPAGE_H

#include <QScrollArea>
#include <QString>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The "Translation" tab: the live column and threshold at which the live and
// the reference batch are lined up, whether that happens by itself, and how
// long after the start a crossing is ignored. Every change is written at once.
class TranslationConfigPage : public QScrollArea
{
    Q_OBJECT

public:
    TranslationConfigPage();

    // Loads the roaster's values; the same roaster again loads nothing.
    void setKey(const QString& roasterKey);

public slots:
    void updateColumn(const QString& column);
    void updateAuto(bool autoEnabled);
    void updateThreshold(int value);
    void updateSkip(int seconds);

private:
    void write(const char* key, const QVariant& value) const;

    QString m_roasterKey;
    QLineEdit* m_column;
    QCheckBox* m_autoEnabled;
    QSpinBox* m_threshold;
    QSpinBox* m_skip;
};

#endif
