/*
 * Loads a translation into the caller's translator, turning language tags into locale file names.
 */
#include "app/TranslationLookup.h"

#include <QLocale>
#include <QTranslator>

bool TranslationLookup::load(QTranslator& translator, const QStringList& languageTags,
                             const QString& prefix)
{
    for (const QString& tag : languageTags) {
        const QLocale locale(tag);
        // The tag "de-DE" gives "Marvok_de_DE"; QTranslator itself also tries shorter names such
        // as "Marvok_de".
        if (translator.load(prefix + QStringLiteral("Marvok_") + locale.name())) {
            return true;
        }
    }
    return false;
}
