#pragma once
// The patients data object: the find screen's search list, card lookups, display names, the
// default provider, visit counters and the statement header.
#include <QString>
#include <optional>

#include "db/orxitemlist.h"

namespace orx {

class ProviderArray;

// Status groups of patients.status_id as the lookups use them.
enum class PatientGroup { active, inactive, lead, address, never_listed };
PatientGroup status_group(qint64 status_id);

// The initials of the provider numbered pro_id in the session's provider array, trimmed; none
// for pro_id 0 or a number the array does not describe.
std::optional<QString> provider_initials(const ProviderArray& providers, qint64 pro_id);

class obpatients : public orxitemlist {
 public:
  obpatients(Database& db, DataSession& session, const ProviderArray& aProviders);

  // Widths of the search list's padded fields (those of the stored patients fields).
  static constexpr int kNameWidth = 30;
  static constexpr int kSinWidth = 15;
  static constexpr int kCardWidth = 20;

  // Every patient but status 5, with the display texts of the find screen: lastfirst,
  // firstlast, misc, pat_id, patient_id, status_id, last_name, first_name, sin, email,
  // card_number. Returns the record count.
  int get_find_patient(const QString& cursor);
  // The first patient (by number) whose card number, as the fixed-width field holds it, equals
  // the given number over the given number's length; 0 when none does.
  qint64 get_id_by_card(const QString& card_number);
  // The patient's name in one of nine formats (any other code is format 1), with the title in
  // front when asked for; empty when there is no such patient.
  QString get_name(qint64 patient_id, int format, bool include_title = false);
  qint64 get_defpro(qint64 patient_id);  // the patient's pro_id, 0 when there is no such patient
  qint64 update_visit_count(qint64 patient_id, qint64 change);
  qint64 set_counts_to_zero();
  // The header of the patient's statement, with blanks where the town, province, country or
  // provider is missing. Returns the record count.
  int get_patient_statement(const QString& cursor, qint64 patient_id);

 private:
  // One row of the find list, from the patient's stored values, made in the given row.
  static void find_list_row(WorkTable::Row& row, qint64 id, qint64 status_id, const QString& first,
                            const QString& last, const QString& sin, QString email, QString card,
                            const QString& suffix);
  const ProviderArray& aProviders_;
};

// The name formats of get_name, from the stored name parts.
struct PatientNameParts {
  QString first_name, last_name, middle_name, nickname, pat_title;
};
QString format_patient_name(const PatientNameParts& parts, int format, bool include_title);

}  // namespace orx
