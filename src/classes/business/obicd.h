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
};

}  // namespace orx
