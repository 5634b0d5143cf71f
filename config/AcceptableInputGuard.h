#ifndef ACCEPTABLEINPUTGUARD_H
#define ACCEPTABLEINPUTGUARD_H

#include <QObject>
#include <QSet>

class QAbstractSpinBox;
class QPushButton;
class QWidget;

// Keeps a dialog's OK button disabled while one of its number fields holds
// a text that is no number (emptied, or a lone sign): such a field would
// store its last number rather than what it shows.
class AcceptableInputGuard : public QObject
{
    Q_OBJECT

public:
    // Watches every spin box below fields, which must all exist by now.
    AcceptableInputGuard(QWidget* fields, QPushButton* okButton);

private:
    void check(QAbstractSpinBox* box);

    QPushButton* m_okButton;
    // Only edited fields are judged: one never shown may not have its text
    // yet.
    QSet<QAbstractSpinBox*> m_refused;
};

#endif
