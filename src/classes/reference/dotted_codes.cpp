#include "classes/reference/dotted_codes.h"

#include "core/text.h"

namespace orx {

namespace {
QString dot_after(const QString& code, int head) {
  const QString c = alltrim(code);
  if (c.contains('.') || c.size() <= head) return c;
  return c.left(head) + '.' + c.mid(head);
}
}  // namespace

QString dotted_icd9(const QString& code) {
  // E codes (external causes) carry their dot after four characters, all others after three.
  const bool e_code = alltrim(code).startsWith('E', Qt::CaseInsensitive);
  return dot_after(code, e_code ? 4 : 3);
}

QString dotted_icd10(const QString& code) { return dot_after(code, 3); }

}  // namespace orx
