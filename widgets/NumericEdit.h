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
    // Shows a number so that it reads back as the number it is: with 15
    // significant digits, as many as a double keeps of any decimal, so a
    // quantity typed earlier comes back exactly as typed.
    void setValue(double number);
    bool isValid() const;
};

#endif
