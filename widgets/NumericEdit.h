#ifndef NUMERICEDIT_H
#define NUMERICEDIT_H

#include <QLineEdit>

// A line edit for quantities that also takes arithmetic: when editing
// finishes and the text is not a number yet, a well-formed expression is
// replaced by its value. Any text may be typed; readers ask isValid().
class NumericEdit : public QLineEdit
{
public:
    explicit NumericEdit(QWidget* parent = nullptr);

    void evaluate();
    double value(bool* ok = nullptr) const;
    bool isValid() const;
};

#endif
