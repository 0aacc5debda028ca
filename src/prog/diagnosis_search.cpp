#include "prog/diagnosis_search.h"

#include <QBrush>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "classes/session/session.h"
#include "classes/ui/colour.h"
#include "classes/ui/message_box.h"
#include "classes/ui/worktablemodel.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

// The grid's model with coloured headers: the ordering column in one colour, the other in
// another, with a text colour that reads on each.
class header_coloured_model : public WorkTableModel {
 public:
  header_coloured_model(const diagnosis_search& screen, QList<ColumnBinding> columns,
                        QObject* parent)
      : WorkTableModel(nullptr, std::move(columns), parent), screen_(screen) {}

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
      const qint64 back = screen_.header_colour(section);
      if (role == Qt::BackgroundRole) return QBrush(to_qcolor(back));
      if (role == Qt::ForegroundRole) return QBrush(to_qcolor(contrast_colour(back)));
    }
    return WorkTableModel::headerData(section, orientation, role);
  }

 private:
  const diagnosis_search& screen_;
};

// Paints every cell in its row's colour: the toolkit's highlight of the current row would hide
// the colour that marks the selected diagnosis.
class row_colour_delegate : public QStyledItemDelegate {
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

diagnosis_search::diagnosis_search(Session& session, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent) {
  setObjectName("diagnosis_search");
  setWindowTitle("Diagnosis Search");
  // No close box: the exit button is the way out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  resize(640, 520);
  // Wide enough for its longest caption, so the button need not move when the caption changes.
  const QString base_caption = bExit->text();
  bExit->setText("Update Diagnosis");
  bExit->resize(bExit->sizeHint().expandedTo(bExit->size()));
  bExit->setText(base_caption);

  lblKeywords = new mylabel(this);
  lblKeywords->setObjectName("lblKeywords");
  lblKeywords->setText("Please enter a maximum of 5 keywords separated by a comma (,):");
  txtKeywords = new mytextbox(this);
  txtKeywords->setObjectName("txtKeywords");
  optAny = new myoptionbutton(this);
  optAny->setObjectName("optAny");
  optAny->setText("Any");
  optAll = new myoptionbutton(this);
  optAll->setObjectName("optAll");
  optAll->setText("All");
  anyall_ = new QButtonGroup(this);
  anyall_->addButton(optAny);
  anyall_->addButton(optAll);
  optAny->setChecked(true);
  bSearch = new mybutton(this);
  bSearch->setObjectName("bSearch");
  bSearch->setText("&Search");
  // Enter in the keyword box searches; no button is the dialog's default, so Enter never
  // leaves the screen by surprise.
  bSearch->setAutoDefault(false);
  lblGrid = new mylabel(this);
  lblGrid->setObjectName("lblGrid");
  lblGrid->setText("Click on a diagnosis in the grid to select or clear it:");
  grdDiagnosis = new mygrid(this);
  grdDiagnosis->setObjectName("grdDiagnosis");
  grdDiagnosis->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdDiagnosis->setItemDelegate(new row_colour_delegate(grdDiagnosis));
  lblSelected = new mylabel(this);
  lblSelected->setObjectName("lblSelected");
  lblSelected->setText("Selected:");
  txtSelected = new mytextbox(this);
  txtSelected->setObjectName("txtSelected");
  txtSelected->setReadOnly(true);
  txtSelected->setFocusPolicy(Qt::ClickFocus);  // never reached by Tab

  model_ = new header_coloured_model(
      *this, {text_column("Code", "diag_code"), text_column("Description", "diag_desc")}, this);
  model_->set_row_background([](const WorkTable& t, int row) {
    return to_qcolor(to_bool(t.value(row, "is_selected")) ? selected_back : plain_back);
  });
  grdDiagnosis->bind(model_);
  QHeaderView* header = grdDiagnosis->horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setStretchLastSection(true);
  grdDiagnosis->setColumnWidth(0, 110);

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

  connect(bSearch, &QPushButton::clicked, this, [this] { search(); });
  connect(txtKeywords, &QLineEdit::returnPressed, this, [this] { search(); });
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) { order_by(section); });
  connect(grdDiagnosis, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    toggle_row(model_->table_row(index.row()));
  });
  return_value = diag_id;
}

diagnosis_search::~diagnosis_search() {
  // The grid outlives this part of the screen while Qt deletes the children; without its model
  // it no longer asks the half-destroyed screen for header colours.
  grdDiagnosis->setModel(nullptr);
}

bool diagnosis_search::Init() {
  if (!form_base::Init()) return false;
  oDiagnosis = std::make_unique<obdiagnostics>(db(), data_session());
  const int found = oDiagnosis->get_diagnosis_selector("cDiagnosis");
  cDiagnosis = data_session().table("cDiagnosis");
  if (found <= 0 || !cDiagnosis) {
    Message m;  // the runtime's own title and an OK button
    m.text = "No Diagnosis setup in Orvex.";
    message_box(m, this);
    return false;
  }
  red_ = oColours->colours("all", "red", true);
  green_ = oColours->colours("all", "green", true);
  for (const char* tag : order_tags) cDiagnosis->define_order(tag, tag);
  cDiagnosis->set_order(order_tags[0]);
  cDiagnosis->go_top();
  model_->set_table(cDiagnosis);
  order_column_ = 0;
  emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
  centre();
  return true;
}

void diagnosis_search::centre() {
  QRect area;
  if (QWidget* p = parentWidget()) {
    area = p->window()->frameGeometry();
  } else if (QScreen* s = QGuiApplication::primaryScreen()) {
    area = s->availableGeometry();
  }
  if (area.isValid()) move(area.center() - rect().center());
}

KeywordMode diagnosis_search::mode() const {
  return optAll->isChecked() ? KeywordMode::All : KeywordMode::Any;
}

qint64 diagnosis_search::header_colour(int column) const {
  return column == order_column_ ? red_ : green_;
}

void diagnosis_search::search() {
  if (!cDiagnosis) return;
  const QString text = txtKeywords->text();
  if (is_blank_search(text)) {
    cDiagnosis->clear_filter();
  } else {
    const int desc = cDiagnosis->column("diag_desc");
    cDiagnosis->set_filter([keywords = split_keywords(text), how = mode(), desc](
                               const WorkTable& t, int row) {
      return keywords_match(keywords, how, to_text(t.value(row, desc)));
    });
  }
  cDiagnosis->go_top();
  model_->refresh();
}

void diagnosis_search::order_by(int column) {
  if (!cDiagnosis || column < 0 || column >= int(std::size(order_tags))) return;
  cDiagnosis->set_order(order_tags[column]);  // the record pointer stays on its row
  order_column_ = column;
  model_->refresh();
  emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
}

void diagnosis_search::toggle_row(int table_row) {
  if (!cDiagnosis || table_row < 0 || table_row >= cDiagnosis->physical_count() ||
      cDiagnosis->is_deleted(table_row))
    return;
  const qint64 id = to_int(cDiagnosis->value(table_row, "diag_id"));
  const int sel = cDiagnosis->column("is_selected");
  // Only rows whose mark changes are written, so a click costs one rebuild of the orders.
  for (int r = 0; r < cDiagnosis->physical_count(); ++r) {
    if (cDiagnosis->is_deleted(r)) continue;
    const bool want = id != diag_id && r == table_row;
    if (to_bool(cDiagnosis->value(r, sel)) != want) cDiagnosis->set_value(r, sel, want);
  }
  if (id == diag_id) {
    set_selection(0, QString());
    bExit->setText("Exit");
  } else {
    set_selection(id, rtrim(to_text(cDiagnosis->value(table_row, "diag_desc"))));
    bExit->setText("Update Diagnosis");
  }
  model_->values_changed();
}

void diagnosis_search::set_selection(qint64 id, const QString& desc) {
  diag_id = id;
  return_value = diag_id;
  txtSelected->setText(desc);
  txtSelected->setCursorPosition(0);
}

void diagnosis_search::bExit_Click() {
  return_value = diag_id;
  leaving_ = true;
  form_base::bExit_Click();
  leaving_ = false;
}

void diagnosis_search::reject() {
  if (leaving_) form_base::reject();
}

}  // namespace orx
