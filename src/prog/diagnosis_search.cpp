#include "prog/diagnosis_search.h"

#include <QBrush>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "classes/business/obcolours.h"
#include "classes/business/obdiagnostics.h"
#include "classes/business/obicd.h"
#include "classes/session/session.h"
#include "classes/ui/colour.h"
#include "classes/ui/message_box.h"
#include "classes/ui/worktablemodel.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

const char* const category_note = QT_TRANSLATE_NOOP("orx", "Not billable (category)");
const char* const category_tip =
    QT_TRANSLATE_NOOP("orx", "A category header: choose a more specific code for a claim");
const QColor category_colour(139, 0, 0);

// The grid's model with coloured headers (the ordering column in one colour, the others in
// another, with a text colour that reads on each) and the note that marks a category header.
class SearchModel : public WorkTableModel {
 public:
  SearchModel(const DiagnosisSearch& screen, QList<ColumnBinding> columns, QObject* parent)
      : WorkTableModel(nullptr, std::move(columns), parent), screen_(screen) {}

  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && index.column() == DiagnosisSearch::col_note &&
        screen_.is_category(table_row(index.row()))) {
      if (role == Qt::DisplayRole) return i(category_note);
      if (role == Qt::ForegroundRole) return category_colour;
      if (role == Qt::ToolTipRole) return i(category_tip);
    }
    return WorkTableModel::data(index, role);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
      const qint64 back = screen_.header_colour(section);
      if (role == Qt::BackgroundRole) return QBrush(to_qcolor(back));
      if (role == Qt::ForegroundRole) return QBrush(to_qcolor(contrast_colour(back)));
      if (role == Qt::ToolTipRole && section == DiagnosisSearch::col_code)
        return orx::i("Order by code (Alt+C)");
      if (role == Qt::ToolTipRole && section == DiagnosisSearch::col_desc)
        return orx::i("Order by description (Alt+D)");
    }
    return WorkTableModel::headerData(section, orientation, role);
  }

 private:
  const DiagnosisSearch& screen_;
};

// Paints every cell in its row's colour: the toolkit's highlight of the current row would hide
// the colour that marks the selected diagnosis.
class RowColourDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_Selected;
  }
};

const char* const order_tags[] = {"diag_code", "diag_desc"};
constexpr qint64 selected_back = rgb(220, 255, 230);
constexpr qint64 plain_back = rgb(255, 255, 255);

}  // namespace

DiagnosisSearch::DiagnosisSearch(Session& session, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent) {
  setObjectName("diagnosis_search");
  setWindowTitle(orx::i("Diagnosis Search"));
  // No close box: the exit button, or Escape to cancel, is the way out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  resize(640, 520);
  // Wide enough for its longest caption, so the button need not move when the caption changes.
  const QString base_caption = bExit->text();
  bExit->setText(orx::i("&Update Diagnosis"));
  bExit->resize(bExit->sizeHint().expandedTo(bExit->size()));
  bExit->setText(base_caption);

  lblKeywords = new mylabel(this);
  lblKeywords->setObjectName("lblKeywords");
  lblKeywords->setText(orx::i("Please enter a maximum of 5 &keywords separated by a comma (,):"));
  txtKeywords = new mytextbox(this);
  txtKeywords->setObjectName("txtKeywords");
  lblKeywords->setBuddy(txtKeywords);
  optAny = new myoptionbutton(this);
  optAny->setObjectName("optAny");
  optAny->setText(orx::i("&Any"));
  optAll = new myoptionbutton(this);
  optAll->setObjectName("optAll");
  optAll->setText(orx::i("A&ll"));
  anyall_ = new QButtonGroup(this);
  anyall_->addButton(optAny);
  anyall_->addButton(optAll);
  optAny->setChecked(true);
  bSearch = new mybutton(this);
  bSearch->setObjectName("bSearch");
  bSearch->setText(orx::i("&Search"));
  // Enter in the keyword box searches; no button is the dialog's default, so Enter never
  // leaves the screen by surprise.
  bSearch->setAutoDefault(false);
  lblGrid = new mylabel(this);
  lblGrid->setObjectName("lblGrid");
  lblGrid->setText(orx::i("Click on a diagnosis in the &grid to select or clear it:"));
  grdDiagnosis = new mygrid(this);
  grdDiagnosis->setObjectName("grdDiagnosis");
  grdDiagnosis->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdDiagnosis->setItemDelegate(new RowColourDelegate(grdDiagnosis));
  grdDiagnosis->installEventFilter(this);
  lblGrid->setBuddy(grdDiagnosis);
  lblNoMatch = new mylabel(grdDiagnosis->viewport());
  lblNoMatch->setObjectName("lblNoMatch");
  lblNoMatch->setText(orx::i("No diagnosis contains these keywords."));
  lblNoMatch->setAlignment(Qt::AlignCenter);
  lblNoMatch->setWordWrap(true);
  lblNoMatch->hide();
  auto* over_grid = new QVBoxLayout(grdDiagnosis->viewport());
  over_grid->addWidget(lblNoMatch);
  lblSelected = new mylabel(this);
  lblSelected->setObjectName("lblSelected");
  lblSelected->setText(orx::i("Selected:"));
  txtSelected = new mytextbox(this);
  txtSelected->setObjectName("txtSelected");
  txtSelected->setReadOnly(true);
  txtSelected->setFocusPolicy(Qt::ClickFocus);  // never reached by Tab

  model_ = new SearchModel(
      *this,
      {text_column(orx::i("Code"), "diag_code"), text_column(orx::i("Description"), "diag_desc"),
       text_column(orx::i("Note"), "")},
      this);
  model_->set_row_background([](const WorkTable& t, int row) {
    return to_qcolor(to_bool(t.value(row, "is_selected")) ? selected_back : plain_back);
  });
  grdDiagnosis->bind(model_);
  QHeaderView* header = grdDiagnosis->horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(true);
  show_sort_indicator();
  size_columns();

  auto* keywords = new QHBoxLayout;
  keywords->addWidget(txtKeywords, 1);
  keywords->addWidget(optAny);
  keywords->addWidget(optAll);
  keywords->addWidget(bSearch);
  auto* selected = new QHBoxLayout;
  selected->addWidget(lblSelected);
  selected->addWidget(txtSelected, 1);
  // Room at the right for the exit button, which the form base keeps at the corner.
  selected->addSpacing(bExit->width() + 24);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(
      12, 12, 12, 12 + std::max(0, bExit->height() - txtSelected->sizeHint().height()) / 2);
  layout->addWidget(lblKeywords);
  layout->addLayout(keywords);
  layout->addSpacing(6);
  layout->addWidget(lblGrid);
  layout->addWidget(grdDiagnosis, 1);
  layout->addLayout(selected);

  // Tab walks the screen top to bottom; the selected box is never on the way.
  setTabOrder(txtKeywords, optAny);
  setTabOrder(optAny, optAll);
  setTabOrder(optAll, bSearch);
  setTabOrder(bSearch, grdDiagnosis);
  setTabOrder(grdDiagnosis, bExit);

  connect(bSearch, &QPushButton::clicked, this, [this] { search(); });
  connect(txtKeywords, &QLineEdit::returnPressed, this, [this] { search(); });
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) { order_by(section); });
  connect(grdDiagnosis, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { toggle_row(model_->table_row(index.row())); });
  // The headers' clicks from the keyboard.
  auto* by_code = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_C), this);
  connect(by_code, &QShortcut::activated, this, [this] { order_by(col_code); });
  auto* by_desc = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_D), this);
  connect(by_desc, &QShortcut::activated, this, [this] { order_by(col_desc); });
  // Alt+X leaves whatever the exit button reads, but as Escape does: only the update button
  // hands a diagnosis back. While the caption has an access key of its own this one is off, or
  // the two would cancel each other out.
  exit_key_ = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this);
  exit_key_->setEnabled(false);
  connect(exit_key_, &QShortcut::activated, this, [this] { cancel(); });
  return_value = diag_id_;
}

DiagnosisSearch::~DiagnosisSearch() {
  // The grid outlives this part of the screen while Qt deletes the children; without its model
  // it no longer asks the half-destroyed screen for header colours.
  grdDiagnosis->setModel(nullptr);
}

bool DiagnosisSearch::Init() {
  if (!form_base::Init()) return false;
  oDiagnosis = std::make_unique<obdiagnostics>(db(), data_session());
  const int found = oDiagnosis->get_diagnosis_selector("cDiagnosis");
  cDiagnosis = data_session().table("cDiagnosis");
  if (found <= 0 || !cDiagnosis) {
    Message m;  // the runtime's own title and an OK button
    m.text = orx::i("No Diagnosis setup in Orvex.");
    message_box(m, this);
    return false;
  }
  // Category headers are marked once: the list does not change while the screen is open.
  oIcd = std::make_unique<obicd>(db(), data_session());
  const int code = cDiagnosis->column("diag_code");
  QStringList codes;
  for (int r = 0; r < cDiagnosis->physical_count(); ++r)
    codes << to_text(cDiagnosis->value(r, code));
  const QList<bool> billable = oIcd->is_billable(codes);
  for (int r = 0; r < billable.size(); ++r)
    if (!billable[r]) category_rows_.insert(r);
  red_ = oColours->colours("all", "red", true);
  green_ = oColours->colours("all", "green", true);
  for (const char* tag : order_tags) cDiagnosis->define_order(tag, tag);
  cDiagnosis->set_order(order_tags[0]);
  cDiagnosis->go_top();
  model_->set_table(cDiagnosis);
  order_column_ = col_code;
  show_sort_indicator();
  size_columns();
  emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
  centre();
  txtKeywords->setFocus(Qt::OtherFocusReason);
  return true;
}

void DiagnosisSearch::size_columns() {
  // Codes and notes keep the width their longest text needs; descriptions take the rest.
  QHeaderView* header = grdDiagnosis->horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setSectionResizeMode(col_desc, QHeaderView::Stretch);
  const QFontMetrics cells(grdDiagnosis->font());
  const int margin = 2 * grdDiagnosis->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
  header->resizeSection(col_code, std::max(header->sectionSizeHint(col_code),
                                           cells.horizontalAdvance("S33.5XXAW") + margin));
  header->resizeSection(col_note, std::max(header->sectionSizeHint(col_note),
                                           cells.horizontalAdvance(i(category_note)) + margin));
}

void DiagnosisSearch::show_sort_indicator() {
  grdDiagnosis->horizontalHeader()->setSortIndicator(order_column_, Qt::AscendingOrder);
}

void DiagnosisSearch::centre() {
  QRect area;
  if (QWidget* p = parentWidget()) {
    area = p->window()->frameGeometry();
  } else if (QScreen* s = QGuiApplication::primaryScreen()) {
    area = s->availableGeometry();
  }
  if (area.isValid()) move(area.center() - rect().center());
}

KeywordMode DiagnosisSearch::mode() const {
  return optAll->isChecked() ? KeywordMode::All : KeywordMode::Any;
}

qint64 DiagnosisSearch::header_colour(int column) const {
  return column == order_column_ ? red_ : green_;
}

void DiagnosisSearch::search() {
  if (!cDiagnosis) return;
  const QString text = txtKeywords->text();
  if (is_blank_search(text)) {
    cDiagnosis->clear_filter();
  } else {
    const int desc = cDiagnosis->column("diag_desc");
    cDiagnosis->set_filter(
        [keywords = split_keywords(text), how = mode(), desc](const WorkTable& t, int row) {
          return keywords_match(keywords, how, to_text(t.value(row, desc)));
        });
  }
  cDiagnosis->go_top();
  model_->refresh();
  lblNoMatch->setVisible(!is_blank_search(text) && cDiagnosis->visible_count() == 0);
}

void DiagnosisSearch::order_by(int column) {
  // The header moves its indicator on any click; the note column orders nothing, so put it back.
  if (!cDiagnosis || column < 0 || column >= int(std::size(order_tags))) {
    show_sort_indicator();
    return;
  }
  cDiagnosis->set_order(order_tags[column]);  // the record pointer stays on its row
  order_column_ = column;
  model_->refresh();
  show_sort_indicator();
  emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
}

void DiagnosisSearch::toggle_row(int table_row) {
  if (!cDiagnosis || table_row < 0 || table_row >= cDiagnosis->physical_count() ||
      cDiagnosis->is_deleted(table_row))
    return;
  const qint64 id = to_int(cDiagnosis->value(table_row, "diag_id"));
  const int sel = cDiagnosis->column("is_selected");
  // Only rows whose mark changes are written, so a click costs one rebuild of the orders.
  for (int r = 0; r < cDiagnosis->physical_count(); ++r) {
    if (cDiagnosis->is_deleted(r)) continue;
    const bool want = id != diag_id_ && r == table_row;
    if (to_bool(cDiagnosis->value(r, sel)) != want) cDiagnosis->set_value(r, sel, want);
  }
  if (id == diag_id_) {
    set_selection(0, QString());
    set_exit_caption(orx::i("E&xit"));
  } else {
    set_selection(id, rtrim(to_text(cDiagnosis->value(table_row, "diag_desc"))));
    set_exit_caption(orx::i("&Update Diagnosis"));
  }
  model_->values_changed();
}

void DiagnosisSearch::set_exit_caption(const QString& caption) {
  bExit->setText(caption);
  exit_key_->setEnabled(QKeySequence::mnemonic(caption) != QKeySequence(Qt::ALT | Qt::Key_X));
}

void DiagnosisSearch::set_selection(qint64 id, const QString& desc) {
  diag_id_ = id;
  return_value = diag_id_;
  txtSelected->setText(desc);
  txtSelected->setCursorPosition(0);
}

void DiagnosisSearch::bExit_Click() {
  return_value = diag_id_;
  leaving_ = true;
  form_base::bExit_Click();
  leaving_ = false;
}

void DiagnosisSearch::cancel() {
  set_selection(0, QString());
  bExit_Click();
}

void DiagnosisSearch::reject() {
  if (leaving_) form_base::reject();
}

void DiagnosisSearch::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    cancel();
    return;
  }
  form_base::keyPressEvent(event);
}

bool DiagnosisSearch::eventFilter(QObject* watched, QEvent* event) {
  // Enter or Space on a row does what a click on it does.
  if (watched == grdDiagnosis && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                  key->key() == Qt::Key_Space)) {
      const QModelIndex current = grdDiagnosis->currentIndex();
      if (current.isValid()) toggle_row(model_->table_row(current.row()));
      return true;
    }
  }
  return form_base::eventFilter(watched, event);
}

}  // namespace orx
