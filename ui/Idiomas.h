#pragma once
// The language the operator reads: the module's translations (orvex_es.qm, orvex_en.qm in the
// "translations" folder beside the module), Qt's own (standard buttons, dialogs) and the
// locale of the widgets (calendar names). 1 = Portuguese (the texts of the code), 2 = Spanish,
// 3 = English. Texts that are data (log rows, replies to equipment, labels, statements, the
// monitor log) are never passed through tr() and stay as written.
#include <QLocale>
#include <QString>

namespace Idiomas {

// Replaces the translators installed before; on the window thread. Other values than 1..3
// select Portuguese. A translation that cannot be loaded is logged and the texts stay
// Portuguese.
void aplicar(int idioma);
// Removes the translators and gives the process its locale back (before unloading).
void restaurar();

// The locale of the operator's language: of the last aplicar, Portuguese (Brazil) before any.
// The module's windows take it themselves, so their calendar and numbers never follow a
// host's own default.
QLocale localeAtivo();

// The folder the module's translations are read from.
QString pastaTraducoes();

} // namespace Idiomas
