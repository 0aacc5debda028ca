#pragma once
// Readable texts and lists in failure messages. Every test file of this folder includes it, so
// that all of them print these types the same way.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << "{\"" << list.join("\", \"").toStdString() << "\"}";
}
