/*
 * Carries out the picker's three choices, convert, end and undo, on a work row and the treatment
 * plan together. Each public choice builds the row's next state and hands it to choose, which
 * takes one of two routes. On a server the whole choice is one statement from write_choice;
 * otherwise a transaction checks the stored state, changes the plan, then updates and logs the
 * work row. Both routes compare the stored row with the one the screen knows and refuse the choice
 * if it has moved on. Plan changes of the second route go through the shared record object
 * oTreatmentdiag_, so their order matters.
 */
#include "classes/conversion/conversion_writer.h"

#include <QHash>

#include "classes/business/activity_log.h"
#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/choice_statement.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "db/dialect.h"

namespace orx {

namespace {

WriteResult failed(const QString& error) {
  WriteResult r;
  r.error = error;
  return r;
}

// An ended row has converted set too, so ENDED must be tested before the row is described as
// converted to a code.
QString state_text(const WorkRow& row) {
  if (!row.converted) return orx::i("open");
  if (row.new_diag == "ENDED") return orx::i("ended");
  return orx::i("converted to %1").arg(row.new_diag);
}

// Shared by both routes, so the user reads the same message wherever the choice was refused.
QString not_listed(const QString& code) {
  return orx::i(
             "The code %1 is not in the diagnosis list (it may have been changed at another "
             "workstation).\nNothing was changed.")
      .arg(code);
}

QString plan_row_gone(const WorkRow& row) {
  return orx::i(
             "The diagnosis %1 is no longer on the patient's treatment plan; it may have been "
             "removed at another workstation.\nNothing was changed.")
      .arg(alltrim(row.org_diag));
}

}  // namespace

// Loads the old diagnosis into oTreatmentdiag_ and leaves it there; a caller that goes on to add a
// record has to blank it first. disp_order may be null when the position is not wanted.
bool conversion_writer::end_old(const WorkRow& row, double* disp_order, QString* error) {
  if (!oTreatmentdiag_.Load(row.trtdiag_id)) {
    *error = plan_row_gone(row);
    return false;
  }
  // Taken out now because the successor is built in the same record object, which would lose the
  // old position.
  if (disp_order) *disp_order = to_number(oTreatmentdiag_.oData["disp_order"]);
  oTreatmentdiag_.oData.set("ended_date", kIcd9EndedDate);
  if (!oTreatmentdiag_.Save()) {
    *error = orx::i("The treatment plan could not be changed: %1\nNothing was changed.")
                 .arg(oTreatmentdiag_.cErrorMsg);
    return false;
  }
  return true;
}

// Returns a copy of row in which the four state fields come from the database; the keys, the
// patient and the old code stay as the caller knew them. A missing row is a failure, not an open
// row.
WriteResult conversion_writer::stored(const WorkRow& row) {
  auto t = db_.select(
      // Locked until the choice commits, on a server where no write lock covers the database.
      "SELECT converted, new_id, new_diag, newtrtdiag FROM remainingpatdiag WHERE rempat_id = ?" +
          db_.dialect().lock_rows(),
      {row.rempat_id}, "_rempat", "remainingpatdiag");
  if (!t) return failed(orx::i("The work list cannot be read: %1").arg(db_.last_error()));
  if (t->physical_count() != 1)
    return failed(orx::i("The work list no longer holds the diagnosis %1.\nNothing was changed.")
                      .arg(alltrim(row.org_diag)));
  WriteResult r;
  r.ok = true;
  r.row = row;
  r.row.converted = to_bool(t->value(0, 0));
  r.row.new_id = to_int(t->value(0, 1));
  r.row.new_diag = rtrim(to_text(t->value(0, 2)));
  r.row.newtrtdiag = to_int(t->value(0, 3));
  return r;
}

// Refreshes many rows with one select. Rows no longer in the work list are left out and the select
// has no ORDER BY, so callers must match the result by rempat_id and not by position.
bool conversion_writer::stored_rows(const QVector<WorkRow>& rows, QVector<WorkRow>* now,
                                    QString* error) {
  now->clear();
  // No rows would make an empty IN list, which is not valid SQL on every database.
  if (rows.isEmpty()) return true;
  QStringList marks;
  QVariantList keys;
  // Points into rows, which outlives the hash. If a key occurs twice the later copy is used, and
  // the result holds that row once.
  QHash<qint64, const WorkRow*> by_key;
  for (const WorkRow& r : rows) {
    marks << "?";
    keys << r.rempat_id;
    by_key.insert(r.rempat_id, &r);
  }
  auto t = db_.select(
      "SELECT rempat_id, converted, new_id, new_diag, newtrtdiag FROM remainingpatdiag "
      "WHERE rempat_id IN (" +
          marks.join(", ") + ")",
      keys, "_rempat", "remainingpatdiag");
  if (!t) {
    *error = orx::i("The work list cannot be read: %1").arg(db_.last_error());
    return false;
  }
  for (int i = 0; i < t->physical_count(); ++i) {
    const WorkRow* known = by_key.value(to_int(t->value(i, 0)));
    if (!known) continue;
    // As in stored, starts from the known row so that the fields not selected here are kept.
    WorkRow r = *known;
    r.converted = to_bool(t->value(i, 1));
    r.new_id = to_int(t->value(i, 2));
    r.new_diag = rtrim(to_text(t->value(i, 3)));
    r.newtrtdiag = to_int(t->value(i, 4));
    *now << r;
  }
  return true;
}

// Fills moved only when it returns false: either with the read error, or with the row's present
// state and moved_on set, so that the screen can show what the row holds now.
bool conversion_writer::still_as_known(const WorkRow& row, WriteResult* moved) {
  const WriteResult now = stored(row);
  if (!now.ok) {
    *moved = now;
    return false;
  }
  if (now.row.same_state(row)) return true;
  *moved = now;
  // The read itself went well and set ok, which has to be taken back because the choice is
  // refused.
  moved->ok = false;
  moved->moved_on = true;
  moved->error = orx::i(
                     "The diagnosis %1 was changed at another workstation: it is now %2.\n"
                     "Nothing was changed here; the screen shows its current state.")
                     .arg(alltrim(row.org_diag), state_text(now.row));
  return false;
}

// Updates the work row only if it still holds the state of row, then writes its change row. Null
// columns count as false, 0 or empty, as in the server's statement, so both routes agree on what
// an unchanged row is.
bool conversion_writer::store_row(const WorkRow& row, const WorkRow& next, const QDateTime& now,
                                  QString* error) {
  // An open row's code is an empty text, as the preparation stores it, never a null.
  const QString code = rtrim(next.new_diag);
  // The old state in the condition as well: on a server without a write lock held from the
  // check, a row changed in between is still not overwritten.
  const qint64 n = db_.exec(
      "UPDATE remainingpatdiag SET converted = ?, new_id = ?, new_diag = ?, newtrtdiag = ? "
      "WHERE rempat_id = ? AND coalesce(converted, FALSE) = ? AND coalesce(new_id, 0) = ? "
      "AND coalesce(rtrim(new_diag), '') = coalesce(?, '') AND coalesce(newtrtdiag, 0) = ?",
      {next.converted, next.new_id, code.isNull() ? QString("") : code, next.newtrtdiag,
       row.rempat_id, row.converted, row.new_id, rtrim(row.new_diag), row.newtrtdiag});
  // The count tells the cases apart: 1 is the row written, a negative number a database error, and
  // 0 a row that no longer meets the condition.
  if (n == 1) return log_row(row, next, now, error);
  *error =
      n < 0 ? orx::i("The work list could not be changed: %1\nNothing was changed.")
                  .arg(db_.last_error())
            : orx::i("The diagnosis %1 was changed at another workstation.\nNothing was changed.")
                  .arg(alltrim(row.org_diag));
  return false;
}

// Part of the same transaction as the update: a change row that cannot be written makes store_row
// fail, and with it the whole choice.
bool conversion_writer::log_row(const WorkRow& row, const WorkRow& next, const QDateTime& now,
                                QString* error) {
  // The work row's own change row tells who gave it its state and when: ending a diagnosis
  // ended before (then undone) changes nothing in the plan, so the plan's log cannot tell.
  if (row.converted == next.converted && rtrim(row.new_diag) == rtrim(next.new_diag)) return true;
  // A WorkRow may come without its patient; the table is then asked, so the change row still names
  // one.
  const qint64 patient =
      row.patient_id > 0
          ? row.patient_id
          : to_int(db_.scalar("SELECT patient_id FROM remainingpatdiag WHERE rempat_id = ?",
                              {row.rempat_id}));
  // Keeps a null string from reaching the log as a null value, as the server's statement does.
  const auto code = [](const QString& c) { return QVariant(QString("") + rtrim(c)); };
  const ChangeRow change = make_change_row(db_.log_user_id, "Chg", "remainingpatdiag", patient,
                                           "new_diag", code(row.new_diag), code(next.new_diag),
                                           row.rempat_id, {}, db_.log_comp_name);
  if (append_userlog(db_, change, now)) return true;
  *error =
      orx::i("The work list could not be changed: %1\nNothing was changed.").arg(db_.last_error());
  return false;
}

// next is a copy because the successor's key is filled in on the way. Every refusal returns before
// tx.commit(), so a plan change already made is not committed without its work row.
WriteResult conversion_writer::choose(const WorkRow& row, WorkRow next, const ChoiceWrite& choice,
                                      const QDateTime& now) {
  // This route opens no transaction here, because the single statement already writes everything
  // or nothing.
  if (db_.is_server()) return choose_in_one(row, next, choice, now);
  Transaction tx(db_);
  if (!tx.ok())
    return failed(orx::i("The database cannot be changed now: %1").arg(db_.last_error()));
  WriteResult moved;
  // Checked inside the transaction and before the plan is touched, so a row that moved on costs no
  // plan change.
  if (!still_as_known(row, &moved)) return moved;
  if (row.patient_id > 0) oTreatmentdiag_.know_plan_patient(row.trtplan_id, row.patient_id);
  QString error;
  // The plan comes first: for Convert write_plan puts the new diagnosis's key into next, and
  // store_row then stores it. The other way round the work row would keep the old key.
  if (!write_plan(row, choice, now, next, &error) || !store_row(row, next, now, &error))
    return failed(error);
  if (!tx.commit())
    return failed(orx::i("The change could not be stored: %1").arg(db_.last_error()));
  return {true, {}, next};
}

// Runs the choice as one statement and turns its counts into a result or a message. The checks go
// in the order of the statement's steps, because a step that found nothing leaves the later ones
// empty too.
WriteResult conversion_writer::choose_in_one(const WorkRow& row, WorkRow next,
                                             const ChoiceWrite& choice, const QDateTime& now) {
  const ChoiceOutcome out = write_choice(db_, row, next, choice, now);
  if (!out.ran)
    return failed(
        orx::i("The change could not be stored: %1\nNothing was changed.").arg(db_.last_error()));
  if (out.stored) {
    // The key was given by the server during the statement, so the caller's row learns it only
    // here. Undoing the choice later needs it to find the successor.
    if (choice.kind == ChoiceWrite::Convert) next.newtrtdiag = out.added_key;
    return {true, {}, next};
  }
  WriteResult moved;
  // Must come before old_found, which is false as well when the work row was not as known.
  if (!out.row_as_known) {
    // Read again to tell the user what the row holds now.
    if (!still_as_known(row, &moved)) return moved;
    // Reached when the second read finds the known state again, for instance because the other
    // workstation undid its change in between. The choice was not written all the same, so it is
    // reported as refused.
    return failed(orx::i("The diagnosis %1 was changed at another workstation.\nNothing was "
                         "changed.")
                      .arg(alltrim(row.org_diag)));
  }
  if (!out.old_found) return failed(plan_row_gone(row));
  // With the work row and the old diagnosis both found, the condition left is the chosen code,
  // which only Convert sets.
  return failed(not_listed(choice.code));
}

// Changes the treatment plan for the route with a transaction: Undo removes the successor, End
// sets the old end date, Convert does that and adds the successor. It leaves the work row to
// store_row and passes the new key back through next.
bool conversion_writer::write_plan(const WorkRow& row, const ChoiceWrite& choice,
                                   const QDateTime& now, WorkRow& next, QString* error) {
  // A false from Delete counts as a failure only with lError set. The end date of the old
  // diagnosis is not taken back, just as in the server's statement.
  if (choice.kind == ChoiceWrite::Undo) {
    // A successor already gone (removed elsewhere) is the state undoing wants anyway.
    if (row.new_id != 0 && !oTreatmentdiag_.Delete(row.newtrtdiag) && oTreatmentdiag_.lError) {
      *error = orx::i("The added diagnosis could not be removed: %1\nNothing was changed.")
                   .arg(oTreatmentdiag_.cErrorMsg);
      return false;
    }
    return true;
  }
  if (choice.kind == ChoiceWrite::Convert) {
    // Looks for key and code together: if the entry was given another code meanwhile, the key
    // alone would still be found and the plan would get a diagnosis the user did not choose.
    auto listed =
        db_.select("SELECT diag_id FROM diagnostics WHERE diag_id = ? AND rtrim(diag_code) = ?",
                   {choice.diag_id, rtrim(choice.code)}, "_listed", "diagnostics");
    if (!listed) {
      *error = orx::i("The diagnosis list cannot be read: %1\nNothing was changed.")
                   .arg(db_.last_error());
      return false;
    }
    if (listed->physical_count() == 0) {
      *error = not_listed(choice.code);
      return false;
    }
  }
  double disp_order = 0;
  // Has to run before GetBlankRecord, since both use the same record object. It also hands over
  // the position on which the successor's is based.
  if (!end_old(row, &disp_order, error)) return false;
  if (choice.kind == ChoiceWrite::End) return true;
  // The old diagnosis is still loaded at this point; with a blank record the next Save adds a row
  // instead of changing that one.
  oTreatmentdiag_.GetBlankRecord();
  Record& added = oTreatmentdiag_.oData;
  added.set("trtplan_id", row.trtplan_id);
  added.set("diag_id", choice.diag_id);
  // An old diagnosis at 3 with an offset of 2 puts the successor at 5.
  added.set("disp_order", disp_order + choice.order_offset);
  added.set("effective_date", kIcd10EffectiveDate);
  added.set("entered_by", choice.user_id);
  added.set("entered_date", now);
  if (!oTreatmentdiag_.Save()) {
    *error = orx::i("The new diagnosis could not be added: %1\nNothing was changed.")
                 .arg(oTreatmentdiag_.cErrorMsg);
    return false;
  }
  // Read after Save, when the record holds the key of the added row. next is a reference, so
  // choose sees the key and store_row writes it.
  next.newtrtdiag = to_int(oTreatmentdiag_.oData["trtdiag_id"]);
  return true;
}

// Leaves newtrtdiag as it was in row; the real key is known only once the diagnosis is added, and
// each route fills it in then.
WriteResult conversion_writer::convert(const WorkRow& row, qint64 diag_id, const QString& code,
                                       int order_offset, qint64 user_id, const QDateTime& now) {
  WorkRow next = row;
  next.new_id = diag_id;
  next.new_diag = code;
  next.converted = true;
  return choose(row, next, {ChoiceWrite::Convert, diag_id, code, order_offset, user_id}, now);
}

// Keeps new_id as it was, which is 0 for an open row. That 0 is what later tells undo that there
// is no successor to delete, since converted is set here as well.
WriteResult conversion_writer::end(const WorkRow& row, const QDateTime& now) {
  WorkRow next = row;
  next.converted = true;
  next.new_diag = "ENDED";
  ChoiceWrite choice;
  choice.kind = ChoiceWrite::End;
  return choose(row, next, choice, now);
}

// Takes the row back to the open state. The successor to delete is found through row, which still
// has the old new_id and newtrtdiag, and not through next, where both are 0.
WriteResult conversion_writer::undo(const WorkRow& row, const QDateTime& now) {
  WorkRow next = row;
  next.new_id = 0;
  // Leaves a null string, which both routes turn into an empty text before it is stored.
  next.new_diag.clear();
  next.converted = false;
  next.newtrtdiag = 0;
  ChoiceWrite choice;
  choice.kind = ChoiceWrite::Undo;
  return choose(row, next, choice, now);
}

}  // namespace orx
