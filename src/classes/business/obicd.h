#pragma once
// The ICD-10 code list with descriptions.
#include "db/orxitemlist.h"

namespace orx {

class obicd : public orxitemlist {
 public:
  obicd(Database& db, DataSession& session);

  // The code's description, else that of its nearest shorter listed code of at least three
  // characters, else "Description not available".
  QString get_desc(const QString& code);
  int get_codes(const QString& cursor);  // trimmed, upper-cased codes with descriptions
  // False only for a code the list marks as a category header (not billable on a claim); a code
  // the list does not hold, or holds without a flag, is not marked.
  bool is_billable(const QString& code);
  // The same answer for each code of a list, with one look at the list.
  QList<bool> is_billable(const QStringList& codes);
};

}  // namespace orx
