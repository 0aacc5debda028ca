#pragma once
// The patient selection screen (screen icdselpat): the patients of the conversion work list, by
// default only those with diagnoses still to convert, each with a "Select" button that opens the
// ICD-10 picker. The utility's main window after login; closing it ends the program.
//
// Making one registers it as the session's oicdselpat, through which the picker reloads it.
#include <memory>

#include "classes/business/obrempatdiag.h"
#include "classes/ui/form_base.h"

class QProgressBar;

namespace orx {

class Session;
class WorkTable;
class WorkTableModel;

class icdpicker;
class patient_claim;
class patient_claims;

class icdselpat : public form_base {
  Q_OBJECT
 public:
  explicit icdselpat(Session& session, QWidget* parent = nullptr);
  ~icdselpat() override;

  // Fills the list; an empty work list is told and leaves the grid disabled.
  bool Init() override;

  // Reloads the list from the work list, keeping the current patient, the ordering and the
  // "Show Completed" choice.
  void refresh_grid();
  // The same for one patient, after the picker closed on it: the list is left as refresh_grid
  // would leave it, without reading every patient again. F5 reads them all.
  void refresh_patient(qint64 patient_id);
  // The picker is done with its patient: the claim given back and the patient's row refreshed
  // in one round trip to the server.
  void patient_done(qint64 patient_id);
  // A header click: its column ascending, or descending when it already orders ascending.
  void order_by(const QString& key);
  // "Show Completed".
  void show_completed(bool on);
  // "Select" in a row of cRemPat: opens the picker for that row's patient.
  void select_patient(int table_row);
  // The patient of the current row; 0 when none.
  qint64 current_patient() const;
  // "Find Patient": the patient chosen on the find-patient screen becomes the current row when
  // the list shows it; otherwise the user is told.
  void bFindPatient_Click();

  bool showconverted() const { return showconverted_; }
  // The ordering: a field of cRemPat, descending or not.
  const QString& corder() const { return corder_; }
  bool isdesc() const { return isdesc_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void apply_filter();
  // refresh_patient with a write sent along; false when the row could not be read.
  bool show_patient(qint64 patient_id, const Database::Write& along);
  void redraw();
  void show_progress();
  // Makes the remembered patient current again after the rows changed, or its neighbour in
  // the order when the filter now hides it; rows_changed: the grid reads every row again.
  void settle_on(qint64 remembered, bool rows_changed);
  void show_order();
  void build_layout();

  std::unique_ptr<obrempatdiag> oRemPat;
  std::shared_ptr<WorkTable> cRemPat;

  mygrid* grdPatients;
  mycheckbox* chkShowCompleted;
  mybutton* bFindPatient;
  mylabel* lblProgress;       // how far the clinic is
  QProgressBar* barProgress;  // diagnoses done of all

  Session& session_;
  bool showconverted_ = false;
  QString corder_ = "patient_id";
  bool isdesc_ = false;
  WorkTableModel* model_ = nullptr;
  std::unique_ptr<patient_claims> claims_;  // who has which patient open, across workstations
  std::unique_ptr<patient_claim> claim_;    // the patient open in the picker
  // Kept up to date row by row: counting the whole list after every patient took longer than
  // reading the patient.
  obrempatdiag::Progress progress_;
  // The picker, built at the first "Select" and opened again for each patient after.
  std::unique_ptr<icdpicker> picker_;
};

}  // namespace orx
