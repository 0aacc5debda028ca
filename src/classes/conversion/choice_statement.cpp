/*
 * Writes one choice as a single PostgreSQL statement, a chain of WITH steps in which each step
 * takes its rows from the ones before. Step cur locks the work row if it is still in the known
 * state; old and ok then decide whether the plan may change. The steps ended, added and removed
 * change the plan, stored moves the work row on, and a log step beside each writes its change row.
 * Text and values grow side by side in Statement, and the closing SELECT counts what the steps
 * found, which becomes the ChoiceOutcome.
 */
#include "classes/conversion/choice_statement.h"

#include <QStringList>

#include "classes/business/activity_log.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "db/orxbusiness.h"

namespace orx {

namespace {

// A statement made of parts, each with the values its marks take, in order.
struct Statement {
  // Joined without a separator in the end, so each part after the first brings its own leading
  // comma or space.
  QStringList parts;
  QVariantList params;
  // Text and values go in by the same call because the marks are positional: a part added without
  // its values would shift the values of all later parts.
  void add(const QString& sql, const QVariantList& values = {}) {
    parts << sql;
    params << values;
  }
};

// The work row still in the state the screen knows, as a condition on alias's columns.
QString known_state(const QString& alias) {
  // Nulls in the columns count as false, 0 or empty text, so a row that was never touched matches
  // a WorkRow holding the plain defaults. The cast gives the mark a type even when the code is a
  // null string.
  return QString(
             "%1.rempat_id = ? AND coalesce(%1.converted, FALSE) = ? AND coalesce(%1.new_id, 0) "
             "= ? AND coalesce(rtrim(%1.new_diag), '') = coalesce(CAST(? AS text), '') AND "
             "coalesce(%1.newtrtdiag, 0) = ?")
      .arg(alias);
}

// Must stay in the order of the five marks in known_state, which is used twice in the statement,
// for cur and for stored.
QVariantList known_values(const WorkRow& row) {
  return {row.rempat_id, row.converted, row.new_id, rtrim(row.new_diag), row.newtrtdiag};
}

// Each log step appends a SELECT that has to give these eleven columns in this order; orig_date is
// NULL in all of them.
const char* const kLogColumns =
    "INSERT INTO userlog (user_id, time_stamp, user_action, form_name, patient_id, mod_field, "
    "old_val, new_val, rec_id, orig_date, comp_name) ";

// The change rows of the plan's diagnoses name the plan's patient, as its logged saves do.
const char* const kPlanPatient =
    "coalesce((SELECT patient_id FROM treatment_plans WHERE trtplan_id = CAST(? AS bigint)), 0)";

// A key in the activity log's text of a number: right-aligned in ten places, never cut.
const char* const kKeyText = "lpad(%1::text, greatest(10, length(%1::text)))";

}  // namespace

// The order of the s.add calls is the order of the marks, so a step can only be moved together
// with its values. A condition that fails raises no error: the steps depending on it work on zero
// rows, and the counts at the end tell which one it was.
ChoiceOutcome write_choice(Database& db, const WorkRow& row, const WorkRow& next,
                           const ChoiceWrite& choice, const QDateTime& now) {
  const bool converting = choice.kind == ChoiceWrite::Convert;
  // Undo leaves the end date of the old diagnosis in place. A later Convert or End of the same row
  // therefore finds it already set.
  const bool ending = choice.kind != ChoiceWrite::Undo;
  const QString form = log_field("form_name", "treatment_diag");
  const QString comp = log_field("comp_name", db.log_comp_name);
  // The change rows of the plan carry the clock's time, while the added diagnosis and the work
  // row's change row carry now.
  const QString plan_log_time = format_datetime(QDateTime::currentDateTime());
  const QVariantList plan_log_head = {db.log_user_id, plan_log_time};

  Statement s;
  // FOR UPDATE waits for another workstation's open change and then tests the condition again on
  // the new values, so two workstations cannot both find the row as known.
  s.add("WITH cur AS (SELECT r.rempat_id, r.patient_id FROM remainingpatdiag r WHERE " +
            known_state("r") + " FOR UPDATE)",
        known_values(row));
  if (ending) {
    // Tied to cur, so this count is 0 as well when the work row has moved on; old_found means
    // something only if row_as_known is set.
    s.add(
        ", old AS (SELECT trtdiag_id, disp_order, ended_date FROM treatment_diag WHERE "
        "trtdiag_id = ? AND EXISTS (SELECT 1 FROM cur) FOR UPDATE)",
        {row.trtdiag_id});
    if (converting) {
      // Here ok is old only while the chosen diagnosis still carries the code. With the code gone,
      // old still counts 1 but ended, added and stored get no rows.
      s.add(
          ", code AS (SELECT diag_id FROM diagnostics WHERE diag_id = ? AND rtrim(diag_code) = "
          "?), ok AS (SELECT * FROM old WHERE EXISTS (SELECT 1 FROM code))",
          {choice.diag_id, rtrim(choice.code)});
    } else {
      // The same name without the code test, so that the steps below can read from ok for both
      // kinds.
      s.add(", ok AS (SELECT * FROM old)");
    }
    // Ending a diagnosis ended before (then undone) changes nothing in the plan, nor logs it.
    const QVariant ended = kIcd9EndedDate;
    // IS DISTINCT FROM treats null as a value: an open end date differs and is set, while the same
    // date gives no row.
    s.add(
        ", ended AS (UPDATE treatment_diag t SET ended_date = CAST(? AS date) FROM ok WHERE "
        "t.trtdiag_id = ok.trtdiag_id AND ok.ended_date IS DISTINCT FROM CAST(? AS date) "
        "RETURNING t.trtdiag_id)",
        {ended, ended});
    // Reads ok instead of ended because the log needs the date from before the update, and
    // RETURNING would give the new one. That is why the condition is repeated here.
    s.add(QString(", ended_log AS (") + kLogColumns +
              "SELECT CAST(? AS bigint), CAST(? AS timestamp), 'Chg', CAST(? AS text), " +
              kPlanPatient +
              ", 'ended_date', coalesce(to_char(ok.ended_date, 'YYYY-MM-DD'), ''), "
              "CAST(? AS text), ok.trtdiag_id, NULL, CAST(? AS text) FROM ok WHERE "
              "ok.ended_date IS DISTINCT FROM CAST(? AS date))",
          plan_log_head +
              QVariantList{form, row.trtplan_id, format_date(kIcd9EndedDate), comp, ended});
  }
  if (converting) {
    // The successor goes next to the old diagnosis: with disp_order 2 and an offset of 1 it gets
    // 3. A null disp_order counts as 0.
    s.add(
        ", added AS (INSERT INTO treatment_diag (trtplan_id, diag_id, disp_order, "
        "effective_date, entered_by, entered_date) SELECT CAST(? AS bigint), CAST(? AS bigint), "
        "coalesce(ok.disp_order, 0) + CAST(? AS double precision), CAST(? AS date), "
        "CAST(? AS bigint), CAST(? AS timestamp) FROM ok RETURNING trtdiag_id)",
        {row.trtplan_id, choice.diag_id, double(choice.order_offset), kIcd10EffectiveDate,
         choice.user_id, format_datetime(now)});
    // The key exists only once the insert has run, hence the select from added. As text, key 12345
    // becomes five spaces and the digits.
    s.add(QString(", added_log AS (") + kLogColumns +
              "SELECT CAST(? AS bigint), CAST(? AS timestamp), 'New', CAST(? AS text), " +
              kPlanPatient + ", 'trtdiag_id', '', " + QString(kKeyText).arg("added.trtdiag_id") +
              ", added.trtdiag_id, NULL, CAST(? AS text) FROM added)",
          plan_log_head + QVariantList{form, row.trtplan_id, comp});
  }
  // A row ended without a successor has new_id 0, so undoing it deletes nothing from the plan.
  if (choice.kind == ChoiceWrite::Undo && row.new_id != 0) {
    // A successor already gone (removed elsewhere) is the state undoing wants anyway.
    s.add(
        ", removed AS (DELETE FROM treatment_diag WHERE trtdiag_id = ? AND EXISTS (SELECT 1 "
        "FROM cur) RETURNING trtdiag_id, trtplan_id)",
        {row.newtrtdiag});
    // The plan is taken from the deleted row itself, and no change row is written if nothing was
    // deleted.
    s.add(QString(", removed_log AS (") + kLogColumns +
              "SELECT CAST(? AS bigint), CAST(? AS timestamp), 'Del', CAST(? AS text), "
              "coalesce((SELECT patient_id FROM treatment_plans p WHERE p.trtplan_id = "
              "removed.trtplan_id), 0), 'trtdiag_id', CAST(? AS text), '', removed.trtdiag_id, "
              "NULL, CAST(? AS text) FROM removed)",
          plan_log_head + QVariantList{form, activity_log_text(row.newtrtdiag), comp});
  }
  // An open row's code is an empty text, as the preparation stores it, never a null.
  const QString code = QString("") + rtrim(next.new_diag);
  // For Convert the work row takes the successor's key inside the same statement; the other kinds
  // bind next.newtrtdiag, which is why set_values has one value more for them.
  const QString added_key = converting ? "(SELECT trtdiag_id FROM added)" : "?";
  QVariantList set_values = {next.converted, next.new_id, code};
  if (!converting) set_values << next.newtrtdiag;
  // Without the test on ok the work row would be marked done although the old diagnosis or the
  // code was missing and the plan had stayed as it was.
  s.add(
      ", stored AS (UPDATE remainingpatdiag w SET converted = ?, new_id = ?, new_diag = ?, "
      "newtrtdiag = " +
          added_key + " FROM cur WHERE w.rempat_id = cur.rempat_id AND " + known_state("w") +
          (ending ? " AND EXISTS (SELECT 1 FROM ok)" : "") +
          " RETURNING w.rempat_id, cur.patient_id)",
      set_values + known_values(row));
  // The work row's own change row tells who gave it its state and when.
  if (row.converted != next.converted || rtrim(row.new_diag) != rtrim(next.new_diag)) {
    // Starting from an empty text keeps a null string from being logged as NULL.
    const auto text = [](const QString& c) { return QVariant(QString("") + rtrim(c)); };
    const ChangeRow change =
        make_change_row(db.log_user_id, "Chg", "remainingpatdiag", row.patient_id, "new_diag",
                        text(row.new_diag), text(next.new_diag), row.rempat_id, {}, comp);
    // A row known without its patient (patient_id 0) is logged under the patient the table holds.
    // Selecting from stored means no change row without the update.
    s.add(QString(", stored_log AS (") + kLogColumns +
              "SELECT CAST(? AS bigint), CAST(? AS timestamp), CAST(? AS text), CAST(? AS text), "
              "coalesce(NULLIF(CAST(? AS bigint), 0), stored.patient_id), CAST(? AS text), "
              "CAST(? AS text), CAST(? AS text), stored.rempat_id, NULL, CAST(? AS text) FROM "
              "stored)",
          {change.user_id, format_datetime(now), change.user_action, change.form_name,
           change.patient_id, change.mod_field, change.old_val, change.new_val,
           log_field("comp_name", change.comp_name)});
  }
  // Gives five columns for every kind. A test that does not apply yields the constant 1, so its
  // flag reads as found: End reports code_found, and Undo both old_found and code_found.
  s.add(QString(" SELECT (SELECT count(*) FROM stored), (SELECT count(*) FROM cur), ") +
        (ending ? "(SELECT count(*) FROM old), " : "1, ") +
        (converting ? "(SELECT count(*) FROM code), (SELECT max(trtdiag_id) FROM added)" : "1, 0"));

  ChoiceOutcome out;
  auto t = db.select(s.parts.join(QString()), s.params, "_choice");
  // On failure the outcome keeps its defaults, with ran false, and the caller takes the reason
  // from the database's last error.
  if (!t || t->physical_count() != 1) return out;
  out.ran = true;
  out.stored = to_int(t->value(0, 0)) == 1;
  out.row_as_known = to_int(t->value(0, 1)) == 1;
  out.old_found = to_int(t->value(0, 2)) == 1;
  out.code_found = to_int(t->value(0, 3)) == 1;
  out.added_key = to_int(t->value(0, 4));
  return out;
}

}  // namespace orx
