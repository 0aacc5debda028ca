#include "classes/util/fmtdate.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace orx {

QString fmtdate(const QVariant& value, bool long_form) {
  QDate d;
  if (value.typeId() == QMetaType::QDateTime)
    d = value.toDateTime().date();
  else if (value.typeId() == QMetaType::QDate)
    d = value.toDate();
  if (!d.isValid()) return {};
  // Month names in English whatever the workstation's locale, as every other date text here.
  const QLocale c(QLocale::English, QLocale::UnitedStates);
  return c.toString(d, long_form ? "dddd, MMM d, yyyy" : "MMM d, yyyy");
}

}  // namespace orx
