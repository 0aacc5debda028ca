#pragma once
// Values as literals of a back end's query language, for the query texts the suite's
// server-mode programs build. Data objects of this program bind their values instead.
#include <QString>
#include <QVariant>

namespace orx {

enum class SptBackend { local, server };

// The literal, or an invalid QVariant with *error set when the value cannot be written
// (a number that is not finite). Null and unsupported types give the empty text.
QVariant etoc_literal(const QVariant& value, SptBackend backend, QString* error = nullptr);

// The local forms of a text: the delimiter is chosen by what the untrimmed text holds.
QString etoc_local_text(const QString& text);

// Leading and trailing blanks removed; other white space (a carriage return) is kept.
QString trim_blanks(const QString& s);

}  // namespace orx
