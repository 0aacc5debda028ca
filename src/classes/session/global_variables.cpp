/*
 * Sets up the session's settings when the object is created, reading the clinic's first row for
 * the country's phone mask and the mail settings.
 */
#include "classes/session/global_variables.h"

#include "classes/session/session.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

global_variables::global_variables(Session& session, SecretReader cryptkey)
    : general_helpers(session), theme(session.db), cryptkey_(std::move(cryptkey)) {
  cashdate = QDate();
  trace_dtl = false;
  schedule_date = QDate::currentDate();

  Database& db = session.db;
  const auto clinic =
      db.select("SELECT country_id, email_server, email_from, c_email FROM clinic LIMIT 1", {},
                "_clinic", "clinic");
  const bool has_clinic = clinic && clinic->row_count() > 0;
  if (has_clinic) {
    clinic->go_top();
    const QVariant mask = db.scalar("SELECT phone_mask FROM countries WHERE country_id = ?",
                                    {to_int(clinic->field("country_id"))});
    const QString trimmed = alltrim(to_text(mask));
    // A missing or blank mask keeps kDefaultPhoneMask, so the session's copy below gets a usable
    // mask either way.
    if (!trimmed.isEmpty()) phone_mask = trimmed;
  }
  session.g_phone_mask = phone_mask;
  // has_clinic has to be tested first: it stops the evaluation before clinic is used when the
  // select gave no result.
  email_is_setup = has_clinic && !alltrim(to_text(clinic->field("email_server"))).isEmpty() &&
                   !alltrim(to_text(clinic->field("email_from"))).isEmpty() &&
                   !alltrim(to_text(clinic->field("c_email"))).isEmpty();
}

}  // namespace orx
