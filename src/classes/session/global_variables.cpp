/*
 * Reads the clinic's settings once, in the constructor, and hands most other calls to helper
 * functions. The phone mask and the open cash day are held both here and in the session, and each
 * pair is written together so that the two agree. The constructor's values are not refreshed by
 * these methods, whereas check_cash asks the database at each call.
 */
#include "classes/session/global_variables.h"

#include "classes/session/session.h"
#include "classes/util/stored_cipher.h"
#include "classes/util/system_checks.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

global_variables::global_variables(Session& session, SecretReader cryptkey)
    : GeneralHelpers(session, session.db), Theme(session.db), cryptkey_(std::move(cryptkey)) {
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
    // A blank or missing mask keeps the default from the header, which then reaches the session
    // too.
    if (!trimmed.isEmpty()) phone_mask = trimmed;
  }
  session.g_phone_mask = phone_mask;
  // has_clinic is tested first because clinic may be null or without rows.
  email_is_setup = has_clinic && !alltrim(to_text(clinic->field("email_server"))).isEmpty() &&
                   !alltrim(to_text(clinic->field("email_from"))).isEmpty() &&
                   !alltrim(to_text(clinic->field("c_email"))).isEmpty();
}

UpdateCheck global_variables::check_for_update() {
  return orx::check_for_update(session().db, update_server);
}

bool global_variables::check_cash() {
  Session& s = session();
  const QVariant day = s.db.scalar("SELECT cashdate FROM cashctrl WHERE is_active = TRUE LIMIT 1");
  const QDate date = to_date(day);
  // With no open cash day both copies become the null date, so an earlier day does not linger.
  cashdate = date.isValid() ? date : QDate();
  s.g_cashdate = cashdate;
  return date.isValid();
}

QString global_variables::cleandecrypt(const QString& encrypted) const {
  return clean_decrypt(encrypted, cryptkey());
}

void global_variables::reduce_memory() { trim_memory(); }

// The orx:: prefix is needed: without it the method would call itself endlessly.
void global_variables::give_back_large_blocks() { orx::give_back_large_blocks(); }

bool global_variables::is_admin() { return admin_identity(effective_uid(), process_group_names()); }

}  // namespace orx
