#pragma once
// "Apply to others": after a choice in the picker, the other diagnoses with the same old code
// still to convert (patient, plan, start date), all ticked; the user unticks what should stay
// and applies the choice to the rest, each written as the picker would write it. Cancel before
// applying writes nothing; stopping while applying keeps what was written, patient by patient.
//
//   ApplyOthers screen(session, "7242", diag_id, "M545", picker_patient, parent);
//   open_modal(screen);  // return_value: the diagnoses written
#include <memory>

#include "classes/conversion/apply_to_others.h"
#include "classes/ui/form_bare.h"

class QProgressBar;

namespace orx {

class Session;
class WorkTable;
class WorkTableModel;
class mybutton;
class mygrid;
class mylabel;
class obtreatment_diag;

class ApplyOthers : public form_bare {
  Q_OBJECT
 public:
  // From this many diagnoses on, applying shows its progress.
  static constexpr int kProgressFrom = 36;

  ApplyOthers(Session& session, const QString& org_diag, qint64 diag_id, const QString& code,
              qint64 except_patient, QWidget* parent = nullptr);
  ~ApplyOthers() override;

  // Reads the other diagnoses; refuses to open (after saying so) when there are none.
  bool Init() override;
  int listed() const;
  int ticked() const;
  // Applies the choice to the ticked rows, tells the outcome and closes.
  void apply();
  // Closes without writing; while applying, stops after the patient being written.
  void cancel();
  const ApplySummary& summary() const { return summary_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void show_count();
  QString summary_text() const;

  Session& session_;
  QString org_diag_;
  qint64 diag_id_;
  QString code_;
  qint64 except_patient_;
  QVector<OtherDiagnosis> others_;
  std::shared_ptr<WorkTable> cOthers;
  std::unique_ptr<obtreatment_diag> oTreatmentdiag;
  WorkTableModel* model_ = nullptr;
  mylabel* lblTitle;
  mylabel* lblCount;
  mygrid* grdOthers;
  QProgressBar* progress_;
  mybutton* bApply;
  mybutton* bCancel;
  ApplySummary summary_;
  bool applying_ = false;
  bool stop_ = false;
};

}  // namespace orx
