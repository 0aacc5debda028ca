#pragma once
// The picker's writes: each choice (convert, end, undo) changes the patient's treatment plan and
// the work-list row together in one transaction, so the work list never misses a change the plan
// already holds (a second conversion of the same diagnosis after a crash, say).
#include <QDate>
#include <QDateTime>
#include <QString>

namespace orx {

class Database;
class obtreatment_diag;
struct ChoiceWrite;

// The transition day: the old diagnosis ends on the one, its successor takes effect on the other.
inline const QDate kIcd9EndedDate{2015, 9, 30};
inline const QDate kIcd10EffectiveDate{2015, 10, 1};

// What the picker knows of one work-list row: its state as this screen last read or wrote it.
struct WorkRow {
  qint64 rempat_id = 0;
  qint64 trtplan_id = 0;
  qint64 trtdiag_id = 0;  // the old diagnosis's treatment_diag row
  QString org_diag;
  bool converted = false;
  qint64 new_id = 0;
  QString new_diag;
  qint64 newtrtdiag = 0;
  // The patient the row was read with, for the change rows; 0 asks the database.
  qint64 patient_id = 0;
  // The conversion state alone, which is what another workstation may have moved on.
  bool same_state(const WorkRow& o) const {
    return converted == o.converted && new_id == o.new_id && new_diag == o.new_diag &&
           newtrtdiag == o.newtrtdiag;
  }
};

// The outcome of one choice: the row's new state on success, else the reason for the user.
// On failure nothing was changed; when another workstation changed the row since this screen
// read it, moved_on is set and row holds the stored state.
struct WriteResult {
  bool ok = false;
  QString error;
  WorkRow row;
  bool moved_on = false;
};

class conversion_writer {
 public:
  conversion_writer(Database& db, obtreatment_diag& oTreatmentdiag)
      : db_(db), oTreatmentdiag_(oTreatmentdiag) {}

  // Ends the old diagnosis and adds the chosen one with disp_order raised by order_offset.
  WriteResult convert(const WorkRow& row, qint64 diag_id, const QString& code, int order_offset,
                      qint64 user_id, const QDateTime& now = QDateTime::currentDateTime());
  // Ends the old diagnosis without a successor; a successor added earlier stays.
  WriteResult end(const WorkRow& row, const QDateTime& now = QDateTime::currentDateTime());
  // Deletes the successor added for the row, if any, and opens the row again. The old diagnosis
  // stays ended.
  WriteResult undo(const WorkRow& row, const QDateTime& now = QDateTime::currentDateTime());
  // The row as stored now; ok false (with the reason) when it cannot be read or is gone.
  WriteResult stored(const WorkRow& row);
  // Several rows as stored now, read at once and without a lock (for showing what moved on);
  // rows the work list no longer holds are left out. False with *error set when it cannot read.
  bool stored_rows(const QVector<WorkRow>& rows, QVector<WorkRow>* now, QString* error);

 private:
  // Every choice: the stored row still as this screen knows it, the choice's writes, the row
  // stored over the state it had with its change row, all in one transaction (on the server in
  // one statement).
  WriteResult choose(const WorkRow& row, WorkRow next, const ChoiceWrite& choice,
                     const QDateTime& now);
  WriteResult choose_in_one(const WorkRow& row, WorkRow next, const ChoiceWrite& choice,
                            const QDateTime& now);
  // The choice's own writes on the plan, one statement at a time; false with the reason.
  bool write_plan(const WorkRow& row, const ChoiceWrite& choice, const QDateTime& now,
                  WorkRow& next, QString* error);
  // Loads the old diagnosis's row and ends it; its disp_order in *disp_order.
  bool end_old(const WorkRow& row, double* disp_order, QString* error);
  bool still_as_known(const WorkRow& row, WriteResult* moved);
  // Compare and set: writes next only over the state row, and logs the change at now.
  bool store_row(const WorkRow& row, const WorkRow& next, const QDateTime& now, QString* error);
  bool log_row(const WorkRow& row, const WorkRow& next, const QDateTime& now, QString* error);

  Database& db_;
  obtreatment_diag& oTreatmentdiag_;
};

}  // namespace orx
