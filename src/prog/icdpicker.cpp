#include "prog/icdpicker.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <optional>

#include "classes/business/code_successors.h"
#include "classes/business/obdiagnostics.h"
#include "classes/business/obgem.h"
#include "classes/business/obrempatdiag.h"
#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/conversion_writer.h"
#include "classes/reference/code_set_record.h"
#include "classes/session/session.h"
#include "classes/ui/colour.h"
#include "classes/ui/delegates.h"
#include "classes/ui/message_box.h"
#include "classes/ui/worktablemodel.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "prog/apply_others.h"
#include "prog/diagnosis_search.h"
#include "prog/icdselpat.h"

namespace orx {

namespace {

// These numbers are positions in the column list that patdiag_model passes to its base; adding or
// moving a column there means changing them too, as the focus skipping and the check box depend on
// them.
constexpr int kIcd10Column = 2;
constexpr int kCompleteColumn = 3;
const char* const kArea = QT_TRANSLATE_NOOP("orx", "ICD 10 Conversion");

// The diagnosis grid's model: the "Complete" box can only be cleared, which undoes the row
// instead of writing the value.
class patdiag_model : public WorkTableModel {
 public:
  patdiag_model(icdpicker& picker, QObject* parent)
      : WorkTableModel(nullptr,
                       {text_column(orx::i("ICD 9"), "org_diag"),
                        text_column(orx::i("Description"), "diag_desc"),
                        text_column(orx::i("ICD 10"), "new_diag"),
                        check_column(orx::i("Complete"), "converted", false)},
                       parent),
        picker_(picker) {}

  // The box of an open row loses its checkable flag, so it can be seen but not ticked; only a
  // choice made elsewhere on the screen completes a row.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = WorkTableModel::flags(index);
    if (index.column() == kCompleteColumn && !ticked(index)) f &= ~Qt::ItemIsUserCheckable;
    return f;
  }

  // The value handed in is never written. Clearing a ticked box calls undo_row, and the box
  // changes only when the writer's result is applied to the table, so a failed undo cannot leave a
  // box that disagrees with the row.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (index.column() != kCompleteColumn || role != Qt::CheckStateRole) return false;
    if (value.toInt() != Qt::Unchecked || !ticked(index)) return false;
    return picker_.undo_row(table_row(index.row()));
  }

 private:
  bool ticked(const QModelIndex& index) const {
    const int row = table_row(index.row());
    return row >= 0 && table() && to_bool(table()->value(row, "converted"));
  }
  icdpicker& picker_;
};

mylabel* label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new mylabel(parent);
  l->setObjectName(name);
  l->setText(text);
  return l;
}

mybutton* button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new mybutton(parent);
  b->setObjectName(name);
  b->setText(text);
  // Qt makes push buttons in a dialog auto-default, which would let Enter press one of these while
  // the user works in a grid.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

icdpicker::icdpicker(Session& session, qint64 patient_id, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent), session_(session), patient_id_(patient_id) {
  setObjectName("icdpicker");
  setWindowTitle(orx::i("ICD 10 Conversion Utility"));
  setModal(true);
  resize(860, 620);

  lblBegin = label(this, "lblBegin", orx::i("Please Select a Diagnosis to begin."));
  lblSelect = label(this, "lblSelect",
                    orx::i("Select from the matching ICD 10 codes below , search for another "
                           "ICD 10 code, or end the diagnosis."));
  lblEffective = label(this, "lblEffective", orx::i("All changes effective October 1, 2015."));
  lblPatient = label(this, "lblPatient", orx::i("Patient Name"));
  lblStatus = label(this, "lblStatus", QString());
  lblCodeSet = label(this, "lblCodeSet", QString());
  grdPatDiag = new mygrid(this);
  grdPatDiag->setObjectName("grdPatDiag");
  grdMatch = new mygrid(this);
  grdMatch->setObjectName("grdMatch");
  bSearch = button(this, "bSearch", orx::i("&Search Diag"));
  bEnd = button(this, "bEnd", orx::i("&End Selected Diag"));
  bApplyOthers = button(this, "bApplyOthers", orx::i("&Apply to others\u2026"));
  bApplyOthers->setEnabled(false);

  diag_model_ = new patdiag_model(*this, this);
  grdPatDiag->bind(diag_model_);
  grdPatDiag->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdPatDiag->setItemDelegateForColumn(kCompleteColumn, new CheckBoxColumnDelegate(grdPatDiag));
  match_model_ = new WorkTableModel(
      nullptr,
      {text_column(orx::i("ICD 10"), "new_diag"), text_column(orx::i("Discription"), "new_desc"),
       text_column(orx::i("Found by"), "found_by"), text_column(orx::i("Notes"), "notes")},
      this);
  // A code found only inside another ICD-9 code is a weaker suggestion: it is drawn grey.
  match_model_->set_row_foreground(
      [found = FieldColumn("found")](const WorkTable& t, int row) mutable {
        const int c = found(t);
        return c >= 0 && to_text(t.value(row, c)) == "contained" ? QColor(110, 110, 110) : QColor();
      });
  grdMatch->bind(match_model_);
  grdMatch->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (mygrid* g : {grdPatDiag, grdMatch}) {
    g->horizontalHeader()->setHighlightSections(false);
    g->viewport()->installEventFilter(this);
    g->installEventFilter(this);
  }
  build_layout();

  // Whatever makes another row current (a click, a key, an undo) lists that row's matches.
  connect(diag_model_, &WorkTableModel::record_moved, this, [this] {
    if (cPatDiag && cPatDiag->recno() != matches_of_) show_matches();
    enable_apply_others();
  });
  connect(grdPatDiag->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            // The keyboard passes over the "ICD 10" cell in the direction it was going.
            if (current.column() != kIcd10Column) return;
            const int to = previous.isValid() && previous.column() > kIcd10Column
                               ? kIcd10Column - 1
                               : kIcd10Column + 1;
            grdPatDiag->selectionModel()->setCurrentIndex(diag_model_->index(current.row(), to),
                                                          QItemSelectionModel::NoUpdate);
            show_matches();
          });
  connect(grdMatch, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { choose_match(match_model_->table_row(index.row())); });
  connect(bSearch, &QPushButton::clicked, this, [this] { search_diag(); });
  connect(bEnd, &QPushButton::clicked, this, [this] { end_diag(); });
  connect(bApplyOthers, &QPushButton::clicked, this, [this] { apply_to_others(); });
}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs the full definitions.
icdpicker::~icdpicker() = default;

void icdpicker::build_layout() {
  QFont bold = lblPatient->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  lblPatient->setFont(bold);
  QFont strong = lblEffective->font();
  strong.setBold(true);
  lblEffective->setFont(strong);
  QPalette red = lblEffective->palette();
  red.setColor(QPalette::WindowText, QColor(160, 0, 0));
  lblEffective->setPalette(red);
  lblSelect->setWordWrap(true);

  // Descriptions take the room; codes and the check box keep theirs.
  grdPatDiag->stretch_columns({1});
  grdMatch->stretch_columns({1});
  for (mybutton* b : {bSearch, bEnd, bApplyOthers}) {
    b->setMinimumHeight(bExit->height());
    b->setMinimumWidth(b->sizeHint().width() + 16);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bSearch);
  buttons->addWidget(bEnd);
  buttons->addWidget(bApplyOthers);
  buttons->addStretch(1);
  buttons->addWidget(lblEffective);
  // Room for the exit button, which the form base keeps at the lower right corner.
  buttons->addSpacing(bExit->width() + 24);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(lblPatient);
  layout->addWidget(lblBegin);
  layout->addWidget(grdPatDiag, 3);
  layout->addSpacing(6);
  layout->addWidget(lblSelect);
  layout->addWidget(grdMatch, 2);
  auto* status = new QHBoxLayout;
  status->addWidget(lblStatus, 1);
  status->addWidget(lblCodeSet);
  layout->addLayout(status);
  layout->addLayout(buttons);
}

bool icdpicker::Init() {
  if (!form_base::Init()) return false;
  DataSession& s = data_session();
  oPatDiag = std::make_unique<obrempatdiag>(db(), s);
  oDiagnosis = std::make_unique<obdiagnostics>(db(), s);
  oTreatmentdiag = std::make_unique<obtreatment_diag>(db(), s);
  oGem = std::make_unique<obgem>(db(), s);
  writer_ = std::make_unique<conversion_writer>(db(), *oTreatmentdiag);

  oPatDiag->get_pat_diag("cPatDiag", 0);
  cPatDiag = s.table("cPatDiag");
  oGem->get_ranked_matches("cMatch", "00000");
  cMatch = s.table("cMatch");
  if (!cPatDiag || !cMatch) {
    tell_error(i(kArea), orx::i("The work list cannot be read: %1").arg(db().last_error()), this);
    return false;
  }
  // What the match grid shows of how each code was found.
  cMatch = std::make_shared<WorkTable>(
      "cMatch", cMatch->columns() + QList<Column>{{"found_by", FieldType::Text, 120},
                                                  {"notes", FieldType::Text, 120}});
  s.put(cMatch);
  match_model_->set_table(cMatch);
  lblCodeSet->setText(reference::icd10_code_set_line(db()));
  return load_patient();
}

bool icdpicker::reopen(qint64 patient_id) {
  patient_id_ = patient_id;
  icd10_ = 0;
  // Left set, this flag would make refresh_selection return at once and the selection screen would
  // miss the next patient's changes. The release flag is cleared too, so that a double click on
  // the last patient cannot swallow a click on this one.
  refreshed_ = false;
  swallow_release_ = false;
  return_value = QVariant();
  lblStatus->clear();
  // Before Init there are no tables to fill. Storing the new patient_id_ is then enough, because
  // Init ends by calling load_patient.
  return !initialised() || load_patient();
}

bool icdpicker::load_patient() {
  DataSession& s = data_session();
  // The grid lets go of the rows while they are read: each new row would list its matches.
  diag_model_->set_table(nullptr);
  cPatDiag->zap();
  order_offset_ = oPatDiag->get_pat_diag("cPatDiag2", patient_id_);
  if (auto rows = s.table("cPatDiag2")) {
    for (int r : rows->visible_rows()) {
      WorkTable::Row values;
      for (const Column& c : cPatDiag->columns()) values << rows->value(r, c.name);
      cPatDiag->append_row(values);
    }
    s.close("cPatDiag2");
  }
  cPatDiag->go_top();
  lblPatient->setText(cPatDiag->eof() ? orx::i("Patient Name")
                                      : alltrim(to_text(cPatDiag->field("firstname"))) + " " +
                                            alltrim(to_text(cPatDiag->field("lastname"))));
  diag_model_->set_table(cPatDiag);
  // The highlighted row is never shown without its matches.
  matches_of_ = -1;
  matches_stamps_.clear();
  show_matches();
  enable_apply_others();
  grdPatDiag->setFocus();
  return true;
}

WorkRow icdpicker::current_row() const { return row_at(cPatDiag ? cPatDiag->recno() : -1); }

WorkRow icdpicker::row_at(int table_row) const {
  WorkRow w;
  if (!cPatDiag || table_row < 0 || table_row >= cPatDiag->physical_count()) return w;
  auto v = [&](const char* field) { return cPatDiag->value(table_row, field); };
  w.rempat_id = to_int(v("rempat_id"));
  w.trtplan_id = to_int(v("trtplan_id"));
  w.trtdiag_id = to_int(v("trtdiag_id"));
  w.org_diag = to_text(v("org_diag"));
  w.converted = to_bool(v("converted"));
  w.new_id = to_int(v("new_id"));
  w.new_diag = rtrim(to_text(v("new_diag")));
  w.newtrtdiag = to_int(v("newtrtdiag"));
  w.patient_id = to_int(v("patient_id"));
  return w;
}

void icdpicker::apply(int table_row, const WorkRow& row) {
  cPatDiag->set_value(table_row, "converted", row.converted);
  cPatDiag->set_value(table_row, "new_id", row.new_id);
  cPatDiag->set_value(table_row, "new_diag", row.new_diag);
  cPatDiag->set_value(table_row, "newtrtdiag", row.newtrtdiag);
  diag_model_->row_changed(table_row);
  enable_apply_others();
}

void icdpicker::enable_apply_others() {
  const WorkRow row = current_row();
  bApplyOthers->setEnabled(row.converted && row.new_id != 0 && row.new_diag != "ENDED");
}

int icdpicker::apply_to_others() {
  const WorkRow row = current_row();
  if (!row.converted || row.new_id == 0 || row.new_diag == "ENDED") return 0;
  apply_others screen(session_, row.org_diag, row.new_id, row.new_diag, patient_id_, this);
  const int written = to_int(open_modal(screen));
  if (written > 0) {
    lblStatus->setText(orx::i("%1 \u2192 %2 applied to %3 other diagnoses")
                           .arg(alltrim(row.org_diag), row.new_diag)
                           .arg(written));
    // The selection screen's counts follow at once: a patient at a time for a few, else the
    // whole list once.
    if (auto* selection = qobject_cast<icdselpat*>(session_.oicdselpat.data())) {
      constexpr int kOneByOne = 200;
      const QList<qint64>& patients = screen.summary().written;
      if (patients.size() > kOneByOne)
        selection->refresh_grid();
      else
        for (qint64 p : patients) selection->refresh_patient(p);
    }
  }
  bApplyOthers->setFocus();
  return written;
}

bool icdpicker::take(int table_row, const WriteResult& result, const QString& done) {
  matches_stamps_.clear();
  const QString code = alltrim(row_at(table_row).org_diag);
  if (result.moved_on) {
    // Show what is stored, so that the next choice starts from the truth.
    apply(table_row, result.row);
    lblStatus->setText(orx::i("%1 was changed at another workstation").arg(code));
  }
  if (!result.ok) {
    if (!result.moved_on)
      lblStatus->setText(orx::i("Nothing was changed: %1").arg(result.error.section('\n', 0, 0)));
    tell_error(i(kArea), result.error, this);
    return false;
  }
  apply(table_row, result.row);
  lblStatus->setText(done.arg(code));
  return true;
}

void icdpicker::show_matches() {
  if (!cPatDiag || !cMatch) return;
  // The grid lets go of the matches while they are listed, and takes them back once they and
  // the row to highlight are settled: it followed each added row to the end of the list, and
  // measured a long list's contents again for each move after it.
  match_model_->set_table(nullptr);
  // The matches read the GEM, the diagnosis list and the code list through caches that each ask
  // whether their table changed: asked together, one round trip to the server, when the patient
  // is loaded and after each write. Only an import changes these tables otherwise, so moving to
  // another diagnosis lists its matches without asking the server.
  std::optional<HeldTableStamps> stamps;
  if (matches_stamps_.empty()) {
    stamps.emplace(session_.db,
                   QList<std::pair<QString, QString>>{{"icdgem", "gem_id"},
                                                      {"icdgem_backward", "gemb_id"},
                                                      {"diagnostics", "diag_id"},
                                                      {"icd10_import", "icd_id"},
                                                      {"icd10_conversion", "conv_id"}});
    matches_stamps_ = session_.db.held_table_stamps();
  } else {
    stamps.emplace(session_.db, matches_stamps_);
  }
  cMatch->zap();
  matches_of_ = cPatDiag->recno();
  if (!cPatDiag->eof()) {
    const QString code = upper(alltrim(to_text(cPatDiag->field("org_diag"))));
    if (oGem->get_ranked_matches("cMatch2", code) > 0) {
      auto found = data_session().table("cMatch2");
      const int how = found->column("how"), flags = found->column("flags"),
                billable = found->column("billable"), why = found->column("why");
      // Each distinct flag value in words once: an aftercare code lists thousands of matches,
      // which go in by column at once, in the columns' types already.
      QHash<QString, QString> flag_words;
      const QString not_billable = orx::i("Not billable (category)");
      const QString not_billable_because = orx::i("Not billable: %1");
      const QVector<int> rows = found->visible_rows();
      WorkTable::Columns block(cMatch->column_count());
      for (QVector<QVariant>& column : block) column.reserve(rows.size());
      const int found_by = found->column_count(), notes_at = found_by + 1;
      for (int r : rows) {
        for (int c = 0; c < found->column_count(); ++c) block[c].push_back(found->cell(r, c));
        block[found_by].push_back(to_text(found->cell(r, how)));
        const QString f = to_text(found->cell(r, flags));
        auto words = flag_words.find(f);
        if (words == flag_words.end()) words = flag_words.insert(f, gem_flags_text(f));
        QStringList notes;
        if (!words->isEmpty()) notes << *words;
        const QString reason = to_text(found->cell(r, why));
        if (!reason.isEmpty())
          notes << not_billable_because.arg(reason);
        else if (!to_bool(found->cell(r, billable)))
          notes << not_billable;
        block[notes_at].push_back(notes.isEmpty() ? QString("") : notes.join("; "));
      }
      cMatch->append_columns(std::move(block));
    }
    data_session().close("cMatch2");
  }
  // Only a match of the code itself that may go on a claim is offered as the first choice.
  cMatch->go_top();
  const bool own = !cMatch->eof() && to_bool(cMatch->field("same_code"));
  QString hint;
  if (own && !to_bool(cMatch->field("current"))) {
    const QString code = rtrim(to_text(cMatch->field("new_diag")));
    QStringList successors;
    for (int r : cMatch->visible_rows())
      if (to_text(cMatch->value(r, "replaces")) == code)
        successors << rtrim(to_text(cMatch->value(r, "new_diag")));
    if (!successors.isEmpty())
      hint = orx::i("%1 is not billable with the code set loaded: choose among %2")
                 .arg(code, successors.join(", "));
  }
  // The hint is about the diagnosis worked on; what the last choice did stays until then.
  if (!hint.isEmpty())
    lblStatus->setText(hint);
  else if (!hint_.isEmpty() && lblStatus->text() == hint_)
    lblStatus->clear();
  hint_ = hint;
  if (!own || !to_bool(cMatch->field("current"))) cMatch->go_to(-1);
  match_model_->set_table(cMatch);
}

bool icdpicker::set_diag(qint64 diag_id, const QString& code) {
  if (!cPatDiag || cPatDiag->eof()) return false;
  const int row = cPatDiag->recno();
  const WriteResult r =
      writer_->convert(current_row(), diag_id, code, order_offset_, session_.oUser.user_id());
  return take(row, r, orx::i("%1 \u2192 %2 recorded").arg("%1", alltrim(code)));
}

bool icdpicker::choose_match(int match_row) {
  if (!cMatch || match_row < 0 || !cMatch->go_to(match_row)) return false;
  const QString code = rtrim(to_text(cMatch->field("new_diag")));
  // The match names its diagnosis from the list read with the matches; the write checks that
  // it still carries the code.
  qint64 diag_id = to_int(cMatch->field("new_id"));
  if (diag_id == 0) diag_id = oDiagnosis->get_diag_id(code);
  if (diag_id == 0 && oDiagnosis->lError) {
    // Not read (the connection lost): the error was told; the code may well be there.
    lblStatus->setText(orx::i("Nothing was changed: %1").arg(oDiagnosis->cErrorMsg));
    return false;
  }
  // A successor of a code no longer billable, which the diagnosis list may lack.
  const bool successor = !to_text(cMatch->field("replaces")).isEmpty();
  if (diag_id == 0 && successor) {
    diag_id = oDiagnosis->add_icd10(code, rtrim(to_text(cMatch->field("new_desc"))));
    if (diag_id == 0) {
      tell_error(i(kArea),
                 orx::i("The code %1 could not be added to the diagnosis list: %2\nNothing was "
                        "changed.")
                     .arg(code, oDiagnosis->cErrorMsg),
                 this);
      return false;
    }
  }
  if (diag_id == 0) {
    tell_error(i(kArea),
               orx::i("The code %1 is not in the diagnosis list (it may have been changed at "
                      "another workstation).\nNothing was changed.")
                   .arg(code),
               this);
    return false;
  }
  {
    // The code list and the Conversion Table are the ones the matches were listed from.
    std::optional<HeldTableStamps> stamps;
    if (!matches_stamps_.empty()) stamps.emplace(session_.db, matches_stamps_);
    if (!confirm_not_current(code)) return false;
  }
  return set_diag(diag_id, code);
}

bool icdpicker::confirm_not_current(const QString& code) {
  auto successors = CodeSuccessors::of(db());
  if (!successors) return true;  // the code set cannot be read: nothing to warn of
  const CodeStatus s = successors->status(code);
  if (s.current()) return true;
  QString text = orx::i("%1 is not billable with the code set loaded: %2.").arg(code, s.why());
  if (!s.successors.isEmpty())
    text += "\n" + orx::i("The codes that replace it: %1.").arg(s.successors.join(", "));
  text += "\n\n" + orx::i("Record %1 all the same?").arg(code);
  return ask(i(kArea), text, this, MessageAnswer::No);
}

void icdpicker::set_icd10(qint64 diag_id) {
  const QString code = oDiagnosis->get_diag_code(diag_id);
  if (code.isEmpty()) diag_id = 0;
  if (diag_id != 0 && confirm_not_current(rtrim(code))) set_diag(diag_id, rtrim(code));
  icd10_ = diag_id;
}

void icdpicker::search_diag() {
  if (!cPatDiag || cPatDiag->eof()) return;
  diagnosis_search search(session_, this);
  const QVariant chosen = open_modal(search);
  // A search closed without a choice returns an invalid value. That becomes 0, which clears icd10_
  // and leaves the current row unchanged.
  set_icd10(chosen.isValid() ? to_int(chosen) : 0);
}

bool icdpicker::end_diag() {
  if (!cPatDiag || cPatDiag->eof()) return false;
  const int row = cPatDiag->recno();
  // Ending goes through take like a conversion, so a row changed elsewhere or a failed write is
  // shown and told in the same way.
  return take(row, writer_->end(current_row()), orx::i("%1 ended"));
}

bool icdpicker::undo_row(int table_row) {
  // The row undone is the row worked on, as a click on it would make it.
  if (!cPatDiag || !cPatDiag->go_to(table_row)) return false;
  const bool ok = take(table_row, writer_->undo(current_row()), orx::i("%1 opened again"));
  // The keys stay in the grid: on the exit button a second Space would leave the screen.
  grdPatDiag->setFocus();
  return ok;
}

bool icdpicker::rows_moved_on() {
  // The patient's rows read at once: one round trip to the server, not one a row.
  QVector<WorkRow> known, now;
  QHash<qint64, int> table_row;
  for (int r = 0; cPatDiag && r < cPatDiag->physical_count(); ++r) {
    if (cPatDiag->is_deleted(r)) continue;
    known << row_at(r);
    table_row.insert(known.back().rempat_id, r);
  }
  QString error;
  if (!writer_->stored_rows(known, &now, &error)) return false;
  // In the screen's order, as they are named to the user.
  std::sort(now.begin(), now.end(), [&](const WorkRow& a, const WorkRow& b) {
    return table_row.value(a.rempat_id) < table_row.value(b.rempat_id);
  });
  QStringList changed;
  for (const WorkRow& stored : now) {
    const int r = table_row.value(stored.rempat_id);
    const WorkRow before = row_at(r);
    if (stored.same_state(before)) continue;
    apply(r, stored);
    changed << alltrim(before.org_diag);
  }
  if (changed.isEmpty()) return false;
  lblStatus->setText(orx::i("%1 changed at another workstation").arg(changed.join(", ")));
  tell_error(i(kArea),
             orx::i("Another workstation changed %1 of this patient while this screen was open."
                    "\nThe screen now shows the stored state; nothing was written over it.")
                 .arg(changed.join(", ")),
             this);
  return true;
}

void icdpicker::refresh_selection() {
  if (refreshed_) return;
  refreshed_ = true;
  if (auto* selection = qobject_cast<icdselpat*>(session_.oicdselpat.data()))
    selection->patient_done(patient_id_);
}

void icdpicker::bExit_Click() {
  // Every choice is stored as it is made, together with its work row, so nothing is left to
  // write here; writing the screen's rows again could only put back what another workstation
  // has changed since. What changed elsewhere is shown first.
  if (rows_moved_on()) return;
  // Comes before the base closes the screen; the refreshed_ flag keeps done from repeating the
  // work when closing leads there.
  refresh_selection();
  form_base::bExit_Click();
}

void icdpicker::done(int result) {
  // Closed some other way: the choices are stored already, so the list only needs reloading.
  refresh_selection();
  form_base::done(result);
}

void icdpicker::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // Escape takes the exit button's path because the dialog's own handling would close the screen
    // without the check for rows changed elsewhere.
    bExit_Click();
    return;
  }
  form_base::keyPressEvent(event);
}

// Returns true for a key it has dealt with, which eventFilter then keeps from the grid. That
// includes keys with no effect, such as Space on an open diagnosis or Enter with no current match.
bool icdpicker::grid_key(mygrid* grid, QKeyEvent* event) {
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (grid == grdMatch && (enter || key == Qt::Key_Space)) {
    const int row = match_model_->table_row(grdMatch->currentIndex().row());
    if (row >= 0) choose_match(row);
    return true;
  }
  if (grid == grdPatDiag && key == Qt::Key_Space) {
    // As a click on the row's "Complete" box: undoes a completed row.
    if (cPatDiag && !cPatDiag->eof() && to_bool(cPatDiag->field("converted")))
      undo_row(cPatDiag->recno());
    return true;
  }
  if (grid == grdPatDiag && enter) {
    // Enter leads from the diagnosis to its matches, where a second Enter chooses the current one,
    // so a row can be converted without the mouse.
    grdMatch->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}

bool icdpicker::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress && (watched == grdPatDiag || watched == grdMatch) &&
      grid_key(static_cast<mygrid*>(watched), static_cast<QKeyEvent*>(event)))
    return true;
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  const bool mouse = press || type == QEvent::MouseButtonRelease;
  if (watched == grdPatDiag->viewport() && mouse) {
    // The "ICD 10" cell never takes the focus; trying to enter it lists the current row's
    // matches.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (grdPatDiag->indexAt(at).column() == kIcd10Column) {
      // The press is kept from the grid, so the current row does not move: a press on this cell in
      // row 4 while row 1 is current lists the matches of row 1. The release is withheld too, but
      // does not list them again.
      if (press) show_matches();
      return true;
    }
  } else if (watched == grdMatch->viewport()) {
    // A double click chooses once: its second press and release never reach the grid.
    if (type == QEvent::MouseButtonDblClick) {
      swallow_release_ = true;
      return true;
    }
    // Qt reports a double click as press, release, double-click, release. The first pair has
    // already made the choice through clicked, and this drops the last release once before
    // clearing the flag, so the next single click works normally.
    if (type == QEvent::MouseButtonRelease && swallow_release_) {
      swallow_release_ = false;
      return true;
    }
  }
  return form_base::eventFilter(watched, event);
}

}  // namespace orx
