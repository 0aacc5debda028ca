#include "classes/ui/controls.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "classes/ui/colour.h"
#include "classes/ui/worktablemodel.h"

namespace orx {

namespace {

// A header that can size its sections at once; Qt sizes them from a timer, after the grid has
// been painted with the old widths.
class GridHeader : public QHeaderView {
 public:
  explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    // Highlighted, every caption turns bold whenever a row is current (rows are selected whole)
    // and the header is repainted at every move from row to row.
    setHighlightSections(false);
  }
  void size_sections_now() { resizeSections(); }
};

}  // namespace

QSize GridTextDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // Sizing a column lays out each row's text: thousands of matches share a few texts ("same
  // code", the flags in words), each laid out once per list. A cell with more than its text
  // (a picture, a check box, a font or size of its own) is measured as it is.
  for (int role : {Qt::DecorationRole, Qt::CheckStateRole, Qt::FontRole, Qt::SizeHintRole})
    if (index.data(role).isValid()) return QStyledItemDelegate::sizeHint(option, index);
  if (option.font != font_ || option.rect.size() != cell_ || int(option.features) != features_) {
    sizes_.clear();
    font_ = option.font;
    cell_ = option.rect.size();
    features_ = int(option.features);
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  const auto known = sizes_.constFind(text);
  if (known != sizes_.cend()) return *known;
  const QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (sizes_.size() >= 4096) sizes_.clear();
  sizes_.insert(text, size);
  return size;
}

void mybutton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !autoDefault()) {
    event->accept();
    animateClick();
    return;
  }
  QPushButton::keyPressEvent(event);
}

// fromUserInput also accepts an address typed without its scheme. False means the text gave no
// valid address or the desktop could not open it.
bool myhyperlink::NavigateTo(const QString& target) {
  const QUrl url = QUrl::fromUserInput(target);
  return url.isValid() && QDesktopServices::openUrl(url);
}

mypage::mypage(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
  setAutoFillBackground(true);  // a page paints itself over what lies behind
}

void mypage::set_caption(const QString& caption) {
  caption_ = caption;
  // A tab widget keeps its pages in an inner stack, so the frame is the page's grandparent. A page
  // outside a frame just stores its caption.
  if (auto* frame =
          parentWidget() ? qobject_cast<QTabWidget*>(parentWidget()->parentWidget()) : nullptr) {
    const int i = frame->indexOf(this);
    if (i >= 0) frame->setTabText(i, caption);
  }
}

mypageframe::mypageframe(QWidget* parent) : QTabWidget(parent) {
  add_page("Page1");
  add_page("Page2");
}

mypage* mypageframe::page(int index) const { return qobject_cast<mypage*>(widget(index)); }

mypage* mypageframe::add_page(const QString& caption) {
  auto* p = new mypage(this, caption);
  p->setObjectName(caption);
  addTab(p, caption);
  return p;
}

mycommandgroup::mycommandgroup(QWidget* parent) : QFrame(parent), group_(new QButtonGroup(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  for (int i = 1; i <= 2; ++i) {
    auto* b = new QPushButton(QString("Command%1").arg(i), this);
    b->setObjectName(QString("Command%1").arg(i));
    layout->addWidget(b);
    // The ids start at 1 because the id becomes the group's value.
    group_->addButton(b, i);
  }
  // The value is stored before the signal goes out, so a receiver that calls value() sees the new
  // choice.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    value_ = id;
    emit clicked(id);
  });
}

QList<QPushButton*> mycommandgroup::buttons() const {
  QList<QPushButton*> out;
  for (QAbstractButton* b : group_->buttons())
    if (auto* p = qobject_cast<QPushButton*>(b)) out << p;
  return out;
}

mygrid::mygrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setHorizontalHeader(new GridHeader(this));
  text_delegate_ = new GridTextDelegate(this);
  setItemDelegate(text_delegate_);
  verticalHeader()->hide();
  setTabKeyNavigation(false);
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(196, 206, 222));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 0, 0));
  setPalette(p);
}

void mygrid::initViewItemOption(QStyleOptionViewItem* option) const {
  QTableView::initViewItemOption(option);
  // The row of a grid without the focus is drawn in the muted highlight, so that the grid the
  // keys go to is the one with the strong colour.
  if (!hasFocus()) option->state &= ~QStyle::State_Active;
}

void mygrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  viewport()->update();
}

void mygrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

void mygrid::bind(WorkTableModel* model) {
  model_ = model;
  setModel(model);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (syncing_ || !model_ || !model_->table() || !current.isValid()) return;
            model_->table()->go_to(model_->table_row(current.row()));
          });
  connect(model, &QAbstractItemModel::modelReset, this, &mygrid::show_record_pointer);
  connect(model, &QAbstractItemModel::layoutChanged, this, &mygrid::show_record_pointer);
  connect(model, &WorkTableModel::record_moved, this, &mygrid::show_record_pointer);
  // The pointer may have moved to a row before the model showed it.
  connect(model, &QAbstractItemModel::rowsInserted, this, &mygrid::show_record_pointer);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &mygrid::show_record_pointer);
  // The sizes of the contents are forgotten before the model changes, so that whatever sizes
  // the columns while or after it changes measures the new contents.
  const auto forget = [this] {
    column_sizes_.clear();
    text_delegate_->forget();
  };
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forget);
  connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
  connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, forget);
  connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
  connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, forget);
  connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, forget);
  connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, forget);
  connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, forget);
  connect(model, &QAbstractItemModel::dataChanged, this, forget);
  // After the header's own handling of the change, which would size the sections from a timer
  // or, for new rows and changed values, not at all: a column would keep the width of the list
  // before and cut a longer code. A removed row never needs more room.
  connect(model, &QAbstractItemModel::modelReset, this, &mygrid::size_to_contents);
  connect(model, &QAbstractItemModel::layoutChanged, this, &mygrid::size_to_contents);
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { fit_rows(first, last); });
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& top_left, const QModelIndex& bottom_right) {
            fit_rows(top_left.row(), bottom_right.row());
          });
  show_record_pointer();
}

void mygrid::stretch_columns(std::initializer_list<int> columns) {
  QHeaderView* h = horizontalHeader();
  h->setStretchLastSection(false);
  h->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (int c : columns) h->setSectionResizeMode(c, QHeaderView::Stretch);
  if (sized_by_contents_) return;
  sized_by_contents_ = true;
  // Every list the grid is given is painted once, with the widths of its own contents: the
  // sections are sized before the first paint, and a resized column is laid out and repainted
  // with that paint rather than from Qt's timer after it.
  disconnect(h, SIGNAL(sectionResized(int, int, int)), this, SLOT(columnResized(int, int, int)));
  connect(h, &QHeaderView::sectionResized, this, [this] {
    updateGeometries();
    viewport()->update();
  });
}

void mygrid::size_to_contents() {
  if (auto* h = dynamic_cast<GridHeader*>(horizontalHeader()); h && sized_by_contents_)
    h->size_sections_now();
}

void mygrid::fit_rows(int first, int last) {
  if (!sized_by_contents_ || !model_ || first < 0) return;
  // Measuring the changed rows alone is cheap; a long run of them is sized as a new list.
  if (last - first > 64) return size_to_contents();
  const QHeaderView* h = horizontalHeader();
  const int line = showGrid() ? 1 : 0;
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (h->sectionResizeMode(c) != QHeaderView::ResizeToContents) continue;
    for (int r = first; r <= last; ++r)
      if (sizeHintForIndex(model_->index(r, c)).width() + line > h->sectionSize(c))
        return size_to_contents();
  }
}

std::optional<std::pair<int, int>> mygrid::measured_rows() const {
  if (!model_ || verticalHeader()->sectionsHidden()) return std::nullopt;
  const int count = model_->rowCount();
  const int most = horizontalHeader()->resizeContentsPrecision();
  if (most < 0 || (most > 0 && count <= most)) return std::make_pair(0, count - 1);
  const int top = std::max(0, verticalHeader()->visualIndexAt(0));
  int bottom = verticalHeader()->visualIndexAt(viewport()->height());
  if (!isVisible() || bottom == -1) bottom = count - 1;
  if (most == 0) return std::make_pair(top, bottom);
  int first = top, last = std::min(bottom, top + most - 1), measured = last - first + 1;
  // As Qt goes on past the rows in view: one row above, then one below.
  while (measured < most && (first > 0 || last < count - 1)) {
    if ((measured % 2 && first > 0) || last == count - 1)
      --first;
    else
      ++last;
    ++measured;
  }
  return std::make_pair(first, last);
}

int mygrid::sizeHintForColumn(int column) const {
  // Qt measures the rows' contents each time it sizes the columns, several times while a screen
  // is shown: before it is shown, the rows from the top, and once shown, the rows in view and
  // those around them. A list no longer than the header's precision is measured whole either
  // way, so the size holds for the same rows measured, wherever the view stands.
  const std::optional<std::pair<int, int>> rows = measured_rows();
  if (!rows) return QTableView::sizeHintForColumn(column);
  const auto key = std::make_tuple(column, rows->first, rows->second);
  const auto known = column_sizes_.find(key);
  if (known != column_sizes_.end()) return known->second;
  const int size = QTableView::sizeHintForColumn(column);
  if (column_sizes_.size() >= 256) column_sizes_.clear();  // a long list sized at many places
  column_sizes_.emplace(key, size);
  return size;
}

void mygrid::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    column_sizes_.clear();
    text_delegate_->forget();
  }
  QTableView::changeEvent(event);
}

QItemSelectionModel::SelectionFlags mygrid::selectionCommand(const QModelIndex& index,
                                                             const QEvent* event) const {
  // The highlighted row is the one the screen's buttons act on: a click below the last row, or
  // Ctrl on the highlighted one, must not take the highlight away while the row stays current.
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
  if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  return command;
}

void mygrid::show_record_pointer() {
  if (!model_ || !model_->table()) return;
  const int row = model_->model_row(model_->table()->recno());
  // Moving the view to the table's row must not move the table again.
  syncing_ = true;
  if (row < 0) {
    // At the end of the table, or on a row not shown: nothing is highlighted.
    selectionModel()->clearCurrentIndex();
    clearSelection();
    syncing_ = false;
    return;
  }
  const QModelIndex current = currentIndex();
  const int col = current.isValid() ? current.column() : 0;
  setCurrentIndex(model_->index(row, col));
  selectionModel()->select(model_->index(row, col),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The view scrolls only when the current index changes: a list ordered anew keeps its old
  // place, though the row now current is another one. Not while a press moves the row (the
  // view turns scrolling off then), or the release would land on another row.
  if (hasAutoScroll()) scrollTo(model_->index(row, col));
  syncing_ = false;
}

void myshape::set_curvature(int curvature) {
  curvature_ = std::clamp(curvature, 0, 99);
  // Any setter switches the shape to its own painting for good; nothing sets this back to false.
  painted_ = true;
  update();
}

void myshape::set_backcolor(qint64 colour) {
  backcolor_ = colour;
  painted_ = true;
  update();
}

void myshape::set_bordercolor(qint64 colour) {
  bordercolor_ = colour;
  painted_ = true;
  update();
}

void myshape::set_borderwidth(int width) {
  borderwidth_ = std::max(0, width);
  painted_ = true;
  update();
}

void myshape::set_transparent(bool on) {
  transparent_ = on;
  painted_ = true;
  update();
}

qreal myshape::corner_radius() const {
  // Curvature 99 asks for 49.5 pixels: a 200 by 24 shape is held to 12, while a 300 by 120 shape
  // gets the full 49.5.
  return std::min(curvature_ / 2.0, std::min(width(), height()) / 2.0);
}

void myshape::paintEvent(QPaintEvent* event) {
  if (!painted_) {
    QFrame::paintEvent(event);
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen straddles the outline: inset by half its width so the border is never clipped.
  const qreal half = borderwidth_ / 2.0;
  const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
  // The path runs along the middle of the pen, so its radius is smaller by half the border. With
  // curvature 20 and a border of 4, the path has radius 8 and the outer edge the full 10.
  const qreal r = std::max<qreal>(0, corner_radius() - half);
  // A pen of width 0 would still draw a one-pixel line, so no border needs NoPen.
  p.setPen(borderwidth_ > 0 ? QPen(to_qcolor(bordercolor_), borderwidth_) : QPen(Qt::NoPen));
  p.setBrush(transparent_ ? QBrush(Qt::NoBrush) : QBrush(to_qcolor(backcolor_)));
  p.drawRoundedRect(box, r, r);
}

}  // namespace orx
