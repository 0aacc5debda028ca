/*
 * Loads a patient's names, then the family in two steps: the patient's row in pat_family gives the
 * head, and the head's number gives the members. A patient without such a row ends the load before
 * any members are read. Each member's display name comes from format_display_name, which takes its
 * format from the session and can also be called by itself.
 */
#include "classes/session/patient_info.h"

#include "classes/session/session.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

void patient_info::init_patient(const Session& session, qint64 id) {
  if (id == 0) {
    patient_id = 0;
    return;
  }
  patient_id = id;
  Database& db = session.db;
  const auto names = db.select("SELECT first_name, last_name FROM patients WHERE patient_id = ?",
                               {id}, "_patient", "patients");
  if (!names || names->row_count() == 0) {
    patient_name_fl = orx::i("Unknown");
    patient_name_lf = orx::i("Unknown");
  } else {
    names->go_top();
    const QString first = to_text(names->field("first_name"));
    const QString last = to_text(names->field("last_name"));
    patient_name_fl = rtrim(first) + " " + alltrim(last);
    patient_name_lf = rtrim(last) + ", " + alltrim(first);
  }

  const auto family = db.select(
      "SELECT parent_id, call_family FROM pat_family WHERE child_id = ? AND parent_id > 0 LIMIT 1",
      {id}, "_family", "pat_family");
  if (!family || family->row_count() == 0) {
    parent_id = 0;
    return;
  }
  family->go_top();
  parent_id = to_int(family->field("parent_id"));
  const QVariant flag = family->field("call_family");
  // Only a real boolean true sets the flag; a null or a number counts as false.
  call_family = flag.typeId() == QMetaType::Bool && flag.toBool();

  // Lists everyone filed under the same head, so the patient is among them; the head appears only
  // with a row of its own as a child.
  const auto members = db.select(
      "SELECT p.nickname, p.patient_id, p.first_name, p.last_name FROM pat_family f "
      "JOIN patients p ON p.patient_id = f.child_id WHERE f.parent_id = ? "
      "ORDER BY rtrim(p.first_name), rtrim(p.last_name)",
      {parent_id}, "_members", "patients");
  // Cleared before the result is tested, so a failed read leaves an empty list and not the
  // previous family.
  aFamily.clear();
  if (!members) return;
  for (int r = 0; r < members->physical_count(); ++r) {
    FamilyMember m;
    m.first_name = to_text(members->value(r, "first_name"));
    m.last_name = to_text(members->value(r, "last_name"));
    m.patient_id = to_int(members->value(r, "patient_id"));
    m.display_name = format_display_name(session, QVariant(), members->value(r, "nickname"),
                                         m.first_name, m.last_name);
    aFamily.push_back(m);
  }
}

QString patient_info::format_display_name(const Session& session, const QVariant&,
                                          const QVariant& nickname, const QVariant& first_name,
                                          const QVariant& last_name) {
  const int format = session.g_signin_name;
  // Tested before the names, so an unknown format gives this text even when the names are null.
  if (format < 0 || format > 4) return orx::i("Patient");
  // A nickname of blanks is no nickname; a null one still counts as given (and is null).
  const bool use_nick = nickname.isNull() || !alltrim(nickname.toString()).isEmpty();
  const QVariant& preferred = use_nick ? nickname : first_name;
  // Format 2 shows no last name, so a null one does not blank the result there.
  const bool uses_last = format != 2;
  if (preferred.isNull() || (uses_last && last_name.isNull())) return " ";

  const QString pref = preferred.toString();
  const QString last = last_name.toString();
  switch (format) {
    case 2:
      return rtrim(pref);
    case 3:
      // Trimmed on both sides before the cut, so " Smith" gives "S" and not a blank.
      return rtrim(pref) + " " + alltrim(last).left(1);
    case 4:
      return alltrim(pref).left(1) + " " + alltrim(last);
    default:
      // Only formats 0 and 1 get here, as the range test above has turned away the rest.
      return rtrim(pref) + " " + alltrim(last);
  }
}

}  // namespace orx
