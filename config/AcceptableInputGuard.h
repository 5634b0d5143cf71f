#ifndef ACCEPTABLEINPUTGUARD_H
#define ACCEPTABLEINPUTGUARD_H

#include <QObject>
#include <QSet>

class QAbstractSpinBox;
class QPushButton;
class QWidget;

// Keeps a dialog's OK button disabled while one of its number fields shows
// a text that is no number (emptied, or a lone sign): such a field would
// store its last number rather than what it shows. A field the dialog hides
// (a row its choices do not use) never holds OK back; one on another tab
// does.
class AcceptableInputGuard : public QObject
{
    Q_OBJECT

public:
    // Watches every spin box below fields, which must all exist by now.
    AcceptableInputGuard(QWidget* fields, QPushButton* okButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void judge();
    static bool hiddenByTheDialog(const QAbstractSpinBox* box);

    QPushButton* m_okButton;
    // Only edited fields are judged: one never shown may not have its text
    // yet. Each is judged as it shows now, whatever it showed when edited.
    QSet<QAbstractSpinBox*> m_edited;
};

#endif
