#pragma once
// The suite's text-translation function: an English text in, the text to show out.
//
// Every text a user sees goes through it, a literal written qualified as orx::i("..."): lupdate
// reads i as tr, and files an unqualified call made inside a class under that class's name,
// where i never looks. A text stored in a table or a constant is marked
// QT_TRANSLATE_NOOP("orx", "...") and passed through i where it is shown. The translations are
// src/translations/orx_<locale>.ts (cmake --build build --target update_translations).
#include <QCoreApplication>
#include <QLocale>
#include <QString>

namespace orx {

// Looks the text up in the "orx" context of the installed translators; the text itself when
// no translation is loaded.
QString i(const QString& text);

// Installs the program's translation for the locale, replacing one installed before, with Qt's
// own for its standard buttons where the system has it. English is the language of the texts
// themselves and needs none. True when a translation of the program was installed.
bool install_translation(const QLocale& locale = QLocale::system());

}  // namespace orx
