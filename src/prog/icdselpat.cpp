#include "prog/icdselpat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "classes/business/obrempatdiag.h"
#include "classes/conversion/patient_claim.h"
#include "classes/conversion/patient_claims.h"
#include "classes/session/session.h"
#include "classes/ui/busy_cursor.h"
#include "classes/ui/colour.h"
#include "classes/ui/delegates.h"
#include "classes/ui/message_box.h"
#include "classes/ui/worktablemodel.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "prog/find_patient.h"
#include "prog/icdpicker.h"

namespace orx {

namespace {

// The header keys, by grid column; the button column orders nothing.
const QStringList kOrderKeys = {"patient_id", "lastname", "firstname"};
constexpr int kSelectColumn = 3;
constexpr qint64 kCompletedBack = rgb(120, 120, 120);
constexpr qint64 kOpenBack = rgb(255, 255, 255);

// A patient's row of get_rem_pat, every field by name.
QVariantMap row_values(const WorkTable& t, int row) {
  QVariantMap out;
  for (const Column& c : t.columns()) out.insert(c.name, t.value(row, c.name));
  return out;
}

}  // namespace

icdselpat::icdselpat(Session& session, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent), session_(session) {
  setObjectName("icdselpat");
  setWindowTitle(orx::i("Patient Selection"));
  setWindowFlags(Qt::Window);
  resize(560, 520);
  session_.oicdselpat = this;

  grdPatients = new mygrid(this);
  grdPatients->setObjectName("grdPatients");
  grdPatients->setEditTriggers(QAbstractItemView::NoEditTriggers);
  chkShowCompleted = new mycheckbox(this);
  chkShowCompleted->setObjectName("chkShowCompleted");
  chkShowCompleted->setText(orx::i("Show &Completed"));
  bFindPatient = new mybutton(this);
  bFindPatient->setObjectName("bFindPatient");
  bFindPatient->setText(orx::i("&Find Patient"));
  bFindPatient->setAutoDefault(false);
  lblProgress = new mylabel(this);
  lblProgress->setObjectName("lblProgress");
  lblProgress->setText(QString());
  barProgress = new QProgressBar(this);
  barProgress->setObjectName("barProgress");
  barProgress->setTextVisible(true);
  barProgress->setFormat(orx::i("%v of %m diagnoses done"));

  model_ = new WorkTableModel(
      nullptr,
      {text_column(orx::i("ID"), "patient_id"), text_column(orx::i("Last name"), "lastname"),
       text_column(orx::i("First name"), "firstname"), button_column("", orx::i("Select"))},
      this);
  model_->set_row_background(
      [converted = FieldColumn("converted")](const WorkTable& t, int row) mutable {
        const int c = converted(t);
        return to_qcolor(c >= 0 && to_bool(t.value(row, c)) ? kCompletedBack : kOpenBack);
      });
  grdPatients->bind(model_);
  grdPatients->installEventFilter(this);
  auto* select = new ButtonColumnDelegate(grdPatients);
  grdPatients->setItemDelegateForColumn(kSelectColumn, select);
  build_layout();

  connect(select, &ButtonColumnDelegate::clicked, this,
          [this](const QModelIndex& index) { select_patient(model_->table_row(index.row())); });
  connect(grdPatients->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (section >= 0 && section < kOrderKeys.size()) order_by(kOrderKeys[section]);
  });
  connect(chkShowCompleted, &QCheckBox::toggled, this, [this](bool on) { show_completed(on); });
  connect(bFindPatient, &QPushButton::clicked, this, [this] { bFindPatient_Click(); });
}

icdselpat::~icdselpat() = default;

void icdselpat::build_layout() {
  QHeaderView* header = grdPatients->horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(true);
  grdPatients->stretch_columns({1, 2});

  auto* below = new QHBoxLayout;
  below->addWidget(chkShowCompleted);
  below->addSpacing(12);
  below->addWidget(bFindPatient);
  below->addStretch(1);
  // Room for the exit button, which the form base keeps at the lower right corner.
  below->addSpacing(bExit->width() + 24);
  auto* layout = new QVBoxLayout(this);
  bFindPatient->setMinimumHeight(bExit->height());
  bFindPatient->setMinimumWidth(bFindPatient->sizeHint().width() + 16);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* progress = new QHBoxLayout;
  progress->addWidget(lblProgress, 1);
  progress->addWidget(barProgress);
  barProgress->setMinimumWidth(220);
  layout->addLayout(progress);
  layout->addWidget(grdPatients, 1);
  layout->addLayout(below);
}

bool icdselpat::Init() {
  if (!form_base::Init()) return false;
  oRemPat = std::make_unique<obrempatdiag>(db(), data_session());
  claims_ = std::make_unique<patient_claims>(db(), session_.oUser.user_code,
                                             claim_workstation(session_.oCurRoom.compname));
  int found = 0;
  {
    const busy_cursor busy;  // a work list of a million patients takes seconds
    found = oRemPat->get_rem_pat("cRemPat");
  }
  cRemPat = data_session().table("cRemPat");
  if (!cRemPat) {
    tell_error(orx::i("Patient Selection"),
               orx::i("The work list cannot be read: %1").arg(oRemPat->cErrorMsg), this);
    return false;
  }
  for (const QString& key : kOrderKeys) cRemPat->define_order(key, key);
  cRemPat->set_order(corder_, isdesc_);
  progress_ = obrempatdiag::progress_of(*cRemPat);
  apply_filter();
  cRemPat->go_top();
  model_->set_table(cRemPat);
  show_order();
  show_progress();
  // Enter opens the highlighted patient from the start; on the exit button Space would quit.
  grdPatients->setFocus();
  if (found == 0) {
    Message m;
    m.title = orvex_title(orx::i("Patient Selection"));
    m.text = orx::i("no diagnosis found");
    message_box(m, this);
    grdPatients->setEnabled(false);
  }
  return true;
}

void icdselpat::apply_filter() {
  if (showconverted_) {
    cRemPat->clear_filter();
    return;
  }
  const int converted = cRemPat->column("converted");
  cRemPat->set_filter(
      [converted](const WorkTable& t, int row) { return !to_bool(t.value(row, converted)); });
}

void icdselpat::redraw() {
  model_->refresh();
  grdPatients->show_record_pointer();
}

void icdselpat::show_order() {
  const int section = int(kOrderKeys.indexOf(corder_));
  grdPatients->horizontalHeader()->setSortIndicator(
      section, isdesc_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void icdselpat::show_progress() {
  const obrempatdiag::Progress& p = progress_;
  lblProgress->setText(orx::i("Patients: %1 left, %2 done  \u2022  Diagnoses: %3 left, %4 done")
                           .arg(p.patients - p.patients_done)
                           .arg(p.patients_done)
                           .arg(p.diagnoses - p.diagnoses_done)
                           .arg(p.diagnoses_done));
  // A progress bar paints itself, and the window behind it, at once on a new value: it is
  // painted with the rest of the screen instead.
  barProgress->setUpdatesEnabled(false);
  barProgress->setRange(0, int(std::max<qint64>(p.diagnoses, 1)));
  barProgress->setValue(int(p.diagnoses_done));
  barProgress->setUpdatesEnabled(true);
  barProgress->update();
}

qint64 icdselpat::current_patient() const {
  return cRemPat && !cRemPat->eof() ? to_int(cRemPat->field("patient_id")) : 0;
}

void icdselpat::order_by(const QString& key) {
  if (!cRemPat) return;
  const bool descending = key == corder_ && !isdesc_;
  cRemPat->set_order(key, descending);
  isdesc_ = descending;
  corder_ = key;
  cRemPat->go_top();
  show_order();
  redraw();
}

void icdselpat::show_completed(bool on) {
  if (!cRemPat) return;
  showconverted_ = on;
  const int current = cRemPat->recno();
  apply_filter();
  // The current patient stays current while shown; otherwise the list starts at the top.
  if (current < 0 || !cRemPat->visible_rows().contains(current)) cRemPat->go_top();
  redraw();
}

void icdselpat::refresh_grid() {
  if (!cRemPat || !oRemPat) return;
  const qint64 remembered = current_patient();
  const busy_cursor busy;
  const int read = oRemPat->get_rem_pat("cRemPat2");
  // A read that failed (the server gone) leaves the list as it was, never empty.
  if (oRemPat->lError) {
    data_session().close("cRemPat2");
    return;
  }
  cRemPat->clear_filter();
  cRemPat->zap();
  if (read > 0) {
    auto fresh = data_session().table("cRemPat2");
    for (int r : fresh->visible_rows()) cRemPat->append(row_values(*fresh, r));
  }
  data_session().close("cRemPat2");
  progress_ = obrempatdiag::progress_of(*cRemPat);
  apply_filter();
  settle_on(remembered, true);
}

void icdselpat::refresh_patient(qint64 patient_id) { show_patient(patient_id, {}); }

void icdselpat::patient_done(qint64 patient_id) {
  if (!claim_ || claim_->patient_id() != patient_id || !claim_->held())
    return refresh_patient(patient_id);
  // The claim matters only while the picker runs (see patient_claims::claim).
  UnwaitedCommits unwaited(db());
  if (show_patient(patient_id, claim_->release_write())) claim_->released();
}

bool icdselpat::show_patient(qint64 patient_id, const Database::Write& along) {
  if (!cRemPat || !oRemPat) return false;
  const qint64 remembered = current_patient();
  const int row = cRemPat->find_any_by_order("patient_id", patient_id);
  const bool listed = oRemPat->get_rem_pat_of("cRemPat2", patient_id, along) == 1;
  if (oRemPat->lError) {
    data_session().close("cRemPat2");
    return false;  // not read: the row stays as it was
  }
  const QVariantMap values =
      listed ? row_values(*data_session().table("cRemPat2"), 0) : QVariantMap();
  data_session().close("cRemPat2");
  if (listed && row >= 0) {
    // The usual case, the patient still listed: that row alone changes, in the table and in
    // the grid, so that the list's size plays no part.
    progress_.count_row(*cRemPat, row, -1);
    const WorkTable::RowMove move = cRemPat->update_row(row, values);
    progress_.count_row(*cRemPat, row);
    // A row that leaves the grid must not hand the highlight to a neighbour: settle_on
    // chooses which row is current.
    if (move.from >= 0 && move.to < 0) grdPatients->selectionModel()->clearCurrentIndex();
    model_->row_updated(row, move);
    settle_on(remembered, false);
    return true;
  }
  // A patient new to the list would sort after every patient of the same name, where a full
  // reload puts it among them by number: read them all, as rare as it is.
  if (listed) {
    refresh_grid();
    return true;
  }
  if (row >= 0) {
    progress_.count_row(*cRemPat, row, -1);
    cRemPat->remove_row(row);  // no longer in the work list
  }
  settle_on(remembered, true);
  return true;
}

void icdselpat::settle_on(qint64 remembered, bool rows_changed) {
  // The remembered patient's row, hidden by the filter or not.
  const int row = remembered ? cRemPat->find_any_by_order("patient_id", remembered) : -1;
  // A patient hidden now (just completed) hands the place to the next one in the order, else
  // to the one before it.
  const int current = cRemPat->nearest_visible(row);
  if (current >= 0)
    cRemPat->go_to(current);
  else
    cRemPat->go_top();
  grdPatients->setEnabled(cRemPat->row_count() > 0);
  if (rows_changed)
    redraw();
  else
    grdPatients->show_record_pointer();
  show_progress();
}

void icdselpat::keyPressEvent(QKeyEvent* event) {
  // The main window: Escape must not end the program by accident.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  form_base::keyPressEvent(event);
}

bool icdselpat::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grdPatients && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter opens the highlighted patient, whichever column the keyboard is on.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cRemPat && !cRemPat->eof()) {
      select_patient(cRemPat->recno());
      return true;
    }
    // What other workstations did since: the whole list read again.
    if (key == Qt::Key_F5) {
      refresh_grid();
      return true;
    }
  }
  return form_base::eventFilter(watched, event);
}

void icdselpat::select_patient(int table_row) {
  if (!cRemPat || !cRemPat->go_to(table_row)) return;
  grdPatients->show_record_pointer();
  const qint64 patient_id = to_int(cRemPat->field("patient_id"));
  // One workstation at a time converts a patient: the claim lives as long as the picker.
  patient_claim::Taken taken = patient_claim::take(*claims_, patient_id, this);
  if (!taken.ok) {
    if (taken.result.status == ClaimResult::HeldElsewhere) {
      Message m;
      m.title = orvex_title(orx::i("Patient Selection"));
      m.kind = MessageKind::Warning;
      m.text = held_claim_message(patient_id,
                                  alltrim(to_text(cRemPat->field("firstname"))) + " " +
                                      alltrim(to_text(cRemPat->field("lastname"))),
                                  taken.result.holder);
      message_box(m, this);
    } else {
      tell_error(orx::i("Patient Selection"), taken.result.error, this);
    }
    return;
  }
  // A picker whose start failed is not opened again: the next one is built afresh.
  if (picker_ && picker_->initialised() && !picker_->ensure_init()) picker_.reset();
  if (picker_)
    picker_->reopen(patient_id);
  else
    picker_ = std::make_unique<icdpicker>(session_, patient_id, this);
  icdpicker& picker = *picker_;
  claim_ = std::move(taken.claim);
  connect(claim_.get(), &patient_claim::lost, &picker, [&picker] {
    tell_error(orx::i("ICD 10 Conversion"),
               orx::i("This patient was opened at another workstation after this one lost touch "
                      "with the database.\nEvery choice is still checked against what is "
                      "stored; close the screen when you can."),
               &picker);
  });
  open_modal(picker);
  claim_.reset();  // given back unless the picker's end did
}

void icdselpat::bFindPatient_Click() {
  if (!cRemPat) return;
  find_patient find(session_, {}, this);
  const qint64 wanted = to_int(open_modal(find));
  grdPatients->setFocus();
  // Closed without choosing anyone: nothing to look for, nothing to tell.
  if (wanted == 0) return;
  // Only the rows shown count: "Show Completed" decides whether a completed patient is found.
  const int patient_col = cRemPat->column("patient_id");
  for (int row : cRemPat->visible_rows()) {
    if (to_int(cRemPat->value(row, patient_col)) == wanted) {
      cRemPat->go_to(row);
      redraw();
      return;
    }
  }
  Message m;
  m.title = orx::i("ICD 10 Convert");
  m.text = orx::i(
      "Patient not in list.\nPatient may not be active or have active diagnosis\n"
      "or may have already completed.");
  message_box(m, this);
}

}  // namespace orx
