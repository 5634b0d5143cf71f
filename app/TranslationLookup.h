#ifndef TRANSLATIONLOOKUP_H
#define TRANSLATIONLOOKUP_H

#include <QString>
#include <QStringList>

class QTranslator;

// Finds the translation for the first of the user's languages that has one.
class TranslationLookup
{
public:
    // Tries "<prefix>Marvok_<locale name>" for each language tag in order and
    // stops at the first file that loads. Returns whether one did.
    static bool load(QTranslator& translator, const QStringList& languageTags,
                     const QString& prefix);
};

#endif
