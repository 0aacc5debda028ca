#pragma once
// The suite's text-translation function: an English text in, the text to show out.
#include <QString>

namespace orx {

// Looks the text up in the "orx" context of the installed translators; the text itself when
// no translation is loaded.
QString i(const QString& text);

}  // namespace orx
