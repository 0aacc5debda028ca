/*
 * Runs the dialog that repeats one diagnosis conversion on other diagnoses with the same old code.
 * Init must succeed first: it fills others_ and copies each entry into a ticked row of cOthers,
 * which the grid shows. The ticks live in cOthers; apply reads them back, takes the matching
 * entries of others_ and passes them to apply_to_others. Events are still processed during that
 * run, so applying_ blocks a second start and further ticking, and stop_ carries a request from
 * cancel to the callback.
 */
#include "prog/apply_others.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/patient_claims.h"
#include "classes/session/session.h"
#include "classes/ui/controls.h"
#include "classes/ui/delegates.h"
#include "classes/ui/message_box.h"
#include "classes/ui/worktablemodel.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

const char* const kArea = QT_TRANSLATE_NOOP("orx", "ICD 10 Conversion");
constexpr int kApplyColumn = 0;

mybutton* button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new mybutton(parent);
  b->setObjectName(name);
  b->setText(text);
  // Push buttons in a dialog are auto-default, so without this Enter could press one of them.
  b->setAutoDefault(false);
  return b;
}

// A list of names for a message, the first few in full.
QString names(const QStringList& list) {
  // Fifteen names give the first twelve and a line saying that there are 3 more; twelve or fewer
  // give no such line. The leading line break lets the result follow a heading directly.
  constexpr int kShown = 12;
  QStringList shown = list.mid(0, kShown);
  if (list.size() > kShown) shown << orx::i("and %1 more").arg(list.size() - kShown);
  return "\n  " + shown.join("\n  ");
}

}  // namespace

apply_others::apply_others(Session& session, const QString& org_diag, qint64 diag_id,
                           const QString& code, qint64 except_patient, QWidget* parent)
    : form_bare(session.db, *session.oGlobal, parent),
      session_(session),
      org_diag_(alltrim(org_diag)),
      diag_id_(diag_id),
      code_(alltrim(code)),
      except_patient_(except_patient) {
  setObjectName("apply_others");
  setWindowTitle(orx::i("Apply to others"));
  setModal(true);
  resize(640, 480);

  lblTitle = new mylabel(this);
  lblTitle->setObjectName("lblTitle");
  lblTitle->setWordWrap(true);
  lblTitle->setText(orx::i("Convert %1 to %2 for these diagnoses too. Untick those that should "
                           "stay as they are.")
                        .arg(org_diag_, code_));
  lblCount = new mylabel(this);
  lblCount->setObjectName("lblCount");
  grdOthers = new mygrid(this);
  grdOthers->setObjectName("grdOthers");
  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");
  progress_->hide();
  bApply = button(this, "bApply", orx::i("&Apply"));
  bCancel = button(this, "bCancel", orx::i("&Cancel"));

  // The model starts without a table because cOthers is created only in Init. The apply column
  // must stay at position kApplyColumn in this list, since the check box delegate is set by that
  // number.
  model_ = new WorkTableModel(
      nullptr,
      {check_column(orx::i("Apply"), "apply"), text_column(orx::i("Patient"), "patient"),
       text_column(orx::i("Plan"), "trtplan_id"), text_column(orx::i("Start date"), "start")},
      this);
  grdOthers->bind(model_);
  grdOthers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdOthers->setItemDelegateForColumn(kApplyColumn, new CheckBoxColumnDelegate(grdOthers));
  grdOthers->horizontalHeader()->setHighlightSections(false);
  grdOthers->stretch_columns({1});
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { show_count(); });
  grdOthers->installEventFilter(this);
  connect(bApply, &QPushButton::clicked, this, [this] { apply(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { cancel(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblCount, 1);
  buttons->addWidget(bApply);
  buttons->addWidget(bCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(lblTitle);
  layout->addWidget(grdOthers, 1);
  layout->addWidget(progress_);
  layout->addLayout(buttons);
}

// Defined here because unique_ptr needs the full obtreatment_diag type to delete it, and the
// header only declares that class.
apply_others::~apply_others() = default;

// Returns false after telling the user, both when the list cannot be read and when it is empty.
// cOthers is then still unset, which is why other methods test it.
bool apply_others::Init() {
  if (!form_bare::Init()) return false;
  oTreatmentdiag = std::make_unique<obtreatment_diag>(db(), data_session());
  QString error;
  if (!others_to_convert(db(), org_diag_, except_patient_, &others_, &error)) {
    tell_error(i(kArea), error, this);
    return false;
  }
  if (others_.isEmpty()) {
    tell(i(kArea), orx::i("No other diagnosis with %1 is still to convert.").arg(org_diag_), this);
    return false;
  }
  cOthers = data_session().create("cOthers", {{"apply", FieldType::Logical},
                                              {"patient", FieldType::Text, 61},
                                              {"trtplan_id", FieldType::Integer},
                                              {"start", FieldType::Date}});
  // Rows go in the order of others_, so row r of cOthers is others_[r]. apply relies on this, so
  // the rows must not be reordered or removed.
  for (const OtherDiagnosis& o : others_)
    cOthers->append_row({true, o.patient, o.row.trtplan_id, o.start});
  cOthers->go_top();
  model_->set_table(cOthers);
  show_count();
  grdOthers->setFocus();
  return true;
}

int apply_others::listed() const { return int(others_.size()); }

int apply_others::ticked() const {
  int n = 0;
  for (int r = 0; cOthers && r < cOthers->physical_count(); ++r)
    if (to_bool(cOthers->value(r, "apply"))) ++n;
  return n;
}

void apply_others::show_count() {
  lblCount->setText(orx::i("%1 of %2 diagnoses ticked").arg(ticked()).arg(listed()));
  bApply->setEnabled(!applying_ && ticked() > 0);
}

void apply_others::apply() {
  if (applying_ || !cOthers) return;
  QVector<OtherDiagnosis> chosen;
  for (int r = 0; r < cOthers->physical_count(); ++r)
    if (to_bool(cOthers->value(r, "apply"))) chosen << others_[r];
  if (chosen.isEmpty()) return;
  // Set before the run, because processEvents below can deliver another click or a press of Escape
  // while this call is still going on.
  applying_ = true;
  stop_ = false;
  grdOthers->setEnabled(false);
  bApply->setEnabled(false);
  bCancel->setText(orx::i("Stop"));
  const bool show_progress = chosen.size() >= kProgressFrom;
  if (show_progress) {
    progress_->setRange(0, int(chosen.size()));
    progress_->setValue(0);
    progress_->show();
  }
  conversion_writer writer(db(), *oTreatmentdiag);
  patient_claims claims(db(), session_.oUser.user_code,
                        claim_workstation(session_.oCurRoom.compname));
  summary_ = apply_to_others(writer, claims, chosen, diag_id_, code_, session_.oUser.user_id(),
                             [this, show_progress](int done, int) {
                               if (show_progress) progress_->setValue(done);
                               // The screen keeps answering, and Stop can be pressed.
                               QCoreApplication::processEvents();
                               // cancel may have set stop_ during processEvents; returning false
                               // then asks apply_to_others to end early.
                               return !stop_;
                             });
  applying_ = false;
  return_value = summary_.applied;
  // Only failures make this an error message; diagnoses left out because they were held or changed
  // elsewhere are told in the ordinary one.
  if (summary_.failed.isEmpty())
    tell(i(kArea), summary_text(), this);
  else
    tell_error(i(kArea), summary_text(), this);
  release();
}

QString apply_others::summary_text() const {
  QString text = orx::i("%1 converted to %2 for %3 diagnoses of %4 patients.")
                     .arg(org_diag_, code_)
                     .arg(summary_.applied)
                     .arg(summary_.patients);
  if (summary_.stopped)
    text += "\n" + orx::i("Stopped before the rest; the others are still open.");
  if (!summary_.held.isEmpty())
    text += "\n\n" + orx::i("Left out, open at another workstation:") + names(summary_.held);
  if (!summary_.changed.isEmpty())
    text += "\n\n" + orx::i("Left out, changed at another workstation meanwhile:") +
            names(summary_.changed);
  if (!summary_.failed.isEmpty()) text += "\n\n" + orx::i("Not changed:") + names(summary_.failed);
  return text;
}

void apply_others::cancel() {
  // The form must stay alive while apply is running, because apply still uses it after the
  // callback returns. So only the flag is set, and apply releases the form itself.
  if (applying_) {
    stop_ = true;
    return;
  }
  return_value = 0;
  release();
}

bool apply_others::eventFilter(QObject* watched, QEvent* event) {
  // Space ticks or unticks the row, whichever of its cells is current.
  if (watched == grdOthers && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && !applying_ && cOthers &&
      !cOthers->eof()) {
    // The value is written straight to the table, so the model has to be told that the row
    // changed. Returning true keeps the grid from handling the key as well.
    const int row = cOthers->recno();
    cOthers->set_value(row, "apply", !to_bool(cOthers->value(row, "apply")));
    model_->row_changed(row);
    show_count();
    return true;
  }
  return form_bare::eventFilter(watched, event);
}

void apply_others::keyPressEvent(QKeyEvent* event) {
  // Escape goes the same way as the Cancel button, so while applying it asks for a stop and does
  // not close the form.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  form_bare::keyPressEvent(event);
}

}  // namespace orx
