/*
 * Lets the user walk a work table and have the chosen row loaded into a business object. The owner
 * sets the names and hooks, then calls Init, which looks up the table and the object, builds the
 * model and applies the filter. After that a change of current row runs row_changed, while typing
 * runs find, which moves the record pointer and loads nothing. Both end in after_select. While
 * table_ is null the grid is not set up, and find and default_filter return at once.
 */
#include "classes/ui/find_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include "classes/ui/control_sources.h"
#include "classes/ui/form_bare.h"
#include "classes/ui/worktablemodel.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/worktable.h"
#include "db/orxbusiness.h"

namespace orx {

// ---- inactive_normal

inactive_normal::inactive_normal(QWidget* parent) : mybutton(parent) {
  setObjectName("inactive_normal");
  setCheckable(true);
  connect(this, &QPushButton::toggled, this, &inactive_normal::show_state);
  show_state();
}

void inactive_normal::set_messages(const QString& shown, const QString& not_shown) {
  cshowmessage = shown;
  cnotshownmessage = not_shown;
  show_state();
}

void inactive_normal::show_state() { setText(isChecked() ? cshowmessage : cnotshownmessage); }

// ---- find_grid

find_grid::find_grid(QWidget* parent)
    : QWidget(parent),
      gFind(new mygrid(this)),
      Mylabel1(new mylabel(this)),
      txtFind(new mytextbox(this)),
      Inactive_normal1(new inactive_normal(this)) {
  setObjectName("find_grid");
  gFind->setObjectName("gFind");
  gFind->verticalHeader()->setDefaultSectionSize(23);
  gFind->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gFind->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  gFind->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gFind->horizontalHeader()->setStretchLastSection(true);
  Mylabel1->setObjectName("Mylabel1");
  Mylabel1->setText(orx::i("Find"));
  txtFind->setObjectName("txtFind");
  txtFind->installEventFilter(this);
  Inactive_normal1->setObjectName("Inactive_normal1");
  // Init and the toggle look up set_filter at the moment they run, so a screen may put its own
  // filter here at any time.
  set_filter = [this] { default_filter(); };
  connect(txtFind, &QLineEdit::textEdited, this, &find_grid::find);
  connect(Inactive_normal1, &QPushButton::toggled, this, [this] {
    if (set_filter) set_filter();
  });
  connect(gFind->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (refresh_screen) refresh_screen();
  });
  resize(220, 260);
}

find_grid::~find_grid() = default;

void find_grid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  Mylabel1->setGeometry(0, 2, 34, 22);
  txtFind->setGeometry(38, 2, std::max(0, w - 38), 22);
  // At the starting height of 260 the grid takes 28 to 230 and the button starts at 234; the max
  // keeps a very low control from giving a negative height.
  gFind->setGeometry(0, 28, w, std::max(0, h - 28 - 30));
  Inactive_normal1->setGeometry(0, std::max(0, h - 26), w, 26);
}

bool find_grid::Init() {
  Inactive_normal1->set_messages(cshowmessage, cnotshownmessage);
  form_bare* screen = owning_screen(this);
  table_ = screen ? screen->data_session().table(ccursorname.trimmed()) : nullptr;
  if (!table_) {
    control_errortrap(this, QString("ccursorname \"%1\" names no work table").arg(ccursorname));
    return false;
  }
  // Checked here because find and default_filter later ask for these columns without testing the
  // answer.
  for (const QString& f : {ckeyname, cprimarykey, QString("inactive")})
    if (!table_->has_column(f)) {
      control_errortrap(this, QString("work table \"%1\" has no field \"%2\"").arg(ccursorname, f));
      table_.reset();
      return false;
    }
  if (!cbusobject.trimmed().isEmpty()) {
    bus_ = member<orxbusiness>(this, cbusobject);
    if (!bus_) {
      control_errortrap(
          this,
          QString("cbusobject \"%1\" names no business object of the screen").arg(cbusobject));
      table_.reset();
      return false;
    }
  }
  // Only reported, and Init goes on: row_changed tests that this control exists before giving it
  // the focus.
  if (!cfirstfield.trimmed().isEmpty() && !screen->findChild<QWidget*>(cfirstfield.trimmed()))
    control_errortrap(this, QString("cfirstfield \"%1\" names no control").arg(cfirstfield));
  delete model_;
  model_ = new WorkTableModel(table_, {text_column(cheading, ckeyname)}, this);
  gFind->bind(model_);
  connect(gFind->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            // Rows that find selects are ignored, and so is a cleared current index, which is not
            // valid. Before the first choice the old row is -1, so choosing row 0 counts as a
            // change.
            if (!finding_ && now.isValid() && now.row() != before.row()) row_changed();
          });
  if (set_filter) set_filter();
  return true;
}

// The grid still takes clicks while off, but a new row then moves the focus to cfirstfield instead
// of loading the record.
void find_grid::set_enabled(bool on) {
  enabled_ = on;
  if (lhidewhendisabled) setVisible(on);
}

void find_grid::default_filter() {
  if (!table_) return;
  if (Inactive_normal1->show_inactive()) {
    table_->clear_filter();
  } else {
    const int col = table_->column("inactive");
    table_->set_filter([col](const WorkTable& t, int row) { return !t.value(row, col).toBool(); });
  }
  refresh();
}

void find_grid::refresh() {
  if (!model_) return;
  model_->refresh();
  gFind->show_record_pointer();
}

void find_grid::find(const QString& typed) {
  if (!table_) return;
  // For " smi" the key is "SMI", and a row holding "Smith" matches on its first three letters. An
  // empty key matches the first row tried.
  const QString key = upper(alltrim(typed));
  const int col = table_->column(ckeyname);
  finding_ = true;
  table_->go_top();
  table_->locate([&](const WorkTable& t, int row) {
    return upper(t.value(row, col).toString()).left(key.size()) == key;
  });
  gFind->show_record_pointer();
  finding_ = false;
  if (table_->eof()) gFind->selectionModel()->clearCurrentIndex();
  if (after_select) after_select();
}

void find_grid::row_changed() {
  if (enabled_) {
    if (bus_ && table_ && !table_->eof()) {
      bus_->Clear();
      bus_->Load(table_->field(cprimarykey));
    }
    if (refresh_screen) refresh_screen();
  } else if (form_bare* screen = owning_screen(this)) {
    if (QWidget* first = screen->findChild<QWidget*>(cfirstfield.trimmed())) first->setFocus();
  }
  if (after_select) after_select();
}

bool find_grid::eventFilter(QObject* watched, QEvent* event) {
  // clear() does not emit textEdited, so emptying the box on leaving it starts no search and the
  // found row stays current.
  if (watched == txtFind && event->type() == QEvent::FocusOut) txtFind->clear();
  return QWidget::eventFilter(watched, event);
}

}  // namespace orx
