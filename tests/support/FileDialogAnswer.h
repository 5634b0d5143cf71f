#ifndef FILEDIALOGANSWER_H
#define FILEDIALOGANSWER_H

#include <QString>

// Answers the next file dialog with the given name, and its question
// whether to replace an existing file with yes, as a person would.
void answerFileDialog(const QString& fileName);

#endif
