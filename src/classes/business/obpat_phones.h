#pragma once
// The patients' phone numbers: the find screen's phone search list.
#include <QString>

#include "db/orxitemlist.h"

namespace orx {

class ProviderArray;

class obpat_phones : public orxitemlist {
 public:
  obpat_phones(Database& db, DataSession& session, const ProviderArray& aProviders);

  static constexpr int kPhoneWidth = 15;

  // One row per non-blank phone number of a patient other than status 5: phone (the number
  // right-aligned in 15 characters, then the provider's initials), patient_id, status_id,
  // phone_no; in the order of phone. Returns the record count.
  int get_find_phones(const QString& cursor);

  // The list's phone text of a number and the patient's provider initials (empty for none).
  static QString phone_text(const QString& phone_no, const QString* initials);

 private:
  const ProviderArray& aProviders_;
};

}  // namespace orx
