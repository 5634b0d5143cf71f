#ifndef MENUTEXT_H
#define MENUTEXT_H

#include <QString>

// The text of a menu entry or button that shows text from the database or
// the settings as it is: every "&" doubled, so that none becomes a shortcut
// marker and disappears.
QString menuText(const QString& text);

#endif
