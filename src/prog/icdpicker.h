#pragma once
// The ICD-10 picker (screen icdpicker): one patient's work-list rows, the ICD-10 codes the GEM
// offers for the row being worked on, and the choices for it: a match, a code from the keyword
// search, ending the old diagnosis, or undoing the row. Every choice is stored at once, in the
// treatment plan and the work list together.
//
// The selection screen opens it modally for a patient:
//   icdpicker picker(session, patient_id, this);
//   open_modal(picker);
// and for the next patient opens the same screen again after reopen(patient_id).
// When it closes it calls refresh_grid of the selection screen stored in session.oicdselpat.
#include <map>
#include <memory>

#include "classes/ui/form_base.h"

namespace orx {

class Session;
class WorkTable;
class WorkTableModel;
class ConversionWriter;
class obdiagnostics;
class obgem;
class obrempatdiag;
class obtreatment_diag;
struct WorkRow;
struct WriteResult;

class icdpicker : public form_base {
  Q_OBJECT
 public:
  icdpicker(Session& session, qint64 patient_id, QWidget* parent = nullptr);
  ~icdpicker() override;

  bool Init() override;
  // Makes the screen that of another patient, as a new one would open for it. The selection
  // screen keeps one picker and opens it again this way: building the screen cost far more
  // than reading a patient.
  bool reopen(qint64 patient_id);
  // Refreshes the selection screen and closes; first shows, and stays for, any row another
  // workstation changed meanwhile. Writes nothing: every choice is stored as it is made.
  void bExit_Click() override;

  // Lists the GEM matches of the current row's old code: those of the code itself first, then
  // those found by containment; only a match of the code itself is made current.
  void show_matches();
  // Converts the current row to the diagnosis; false (after telling the user) when nothing
  // could be changed.
  bool set_diag(qint64 diag_id, const QString& code);
  // Converts the current row to the code of a row of cMatch.
  bool choose_match(int match_row);
  // The keyword search's result: a diag_id, 0 for none.
  void set_icd10(qint64 diag_id);
  // "Search Diag": opens the keyword search and takes what it returns.
  void search_diag();
  // "End Selected Diag".
  bool end_diag();
  // Opens again a converted or ended row of cPatDiag.
  bool undo_row(int table_row);
  // "Apply to others…": offers the current row's new code for the other patients' diagnoses
  // with the same old code still to convert; the diagnoses written.
  int apply_to_others();

  qint64 patient_id() const { return patient_id_; }
  // How far a converted diagnosis's disp_order is raised: the patient's work-list rows at opening.
  int order_offset() const { return order_offset_; }
  qint64 icd10() const { return icd10_; }  // the diagnosis last received from the keyword search

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  WorkRow row_at(int table_row) const;
  WorkRow current_row() const;
  void apply(int table_row, const WorkRow& row);
  // Applies a choice's outcome to the row; false (after telling the user) when it failed.
  bool take(int table_row, const WriteResult& result, const QString& done);
  // Rows another workstation changed since this screen read them: shown in their stored state
  // and named to the user. False when none was.
  bool rows_moved_on();
  bool grid_key(mygrid* grid, QKeyEvent* event);
  void refresh_selection();
  void enable_apply_others();
  // For a code that is not current with the code set loaded: asks, naming it and its
  // successors, with No as the default. True to go on.
  bool confirm_not_current(const QString& code);
  // Reads the patient's work rows into cPatDiag and lists the first row's matches.
  bool load_patient();
  void build_layout();

  std::unique_ptr<obrempatdiag> oPatDiag;
  std::unique_ptr<obdiagnostics> oDiagnosis;
  std::unique_ptr<obtreatment_diag> oTreatmentdiag;
  std::unique_ptr<obgem> oGem;
  std::shared_ptr<WorkTable> cPatDiag;
  std::shared_ptr<WorkTable> cMatch;

  mylabel* lblBegin;
  mylabel* lblSelect;
  mylabel* lblEffective;
  mylabel* lblPatient;
  mygrid* grdPatDiag;
  mygrid* grdMatch;
  mybutton* bSearch;
  mybutton* bEnd;
  mybutton* bApplyOthers;  // enabled while the current row is converted to a code
  mylabel* lblStatus;      // what the last choice did
  mylabel* lblCodeSet;     // the ICD-10 list in use

  Session& session_;
  qint64 patient_id_;
  int order_offset_ = 0;
  qint64 icd10_ = 0;
  std::unique_ptr<ConversionWriter> writer_;
  WorkTableModel* diag_model_ = nullptr;
  WorkTableModel* match_model_ = nullptr;
  int matches_of_ = -1;  // the cPatDiag row whose matches are in cMatch
  // The reference tables' stamps the matches were last listed with, asked again after a write.
  std::map<QString, qint64> matches_stamps_;
  QString hint_;  // the status line's advice on the current row's matches, when it gave one
  bool refreshed_ = false;
  bool swallow_release_ = false;
};

}  // namespace orx
