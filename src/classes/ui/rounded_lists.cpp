/*
 * Implements two rounded controls that hold one value and may be bound to a source: a list filled
 * from aList and a multi-line edit box. In both, the constructor takes the limited curvature,
 * prepares the inner box, connects its signals and only then reads the source. A user's choice or
 * edit goes into value_ and on to write_source, while set_controlsource, requery and refresh bring
 * the source's value back to the screen. filling_ in the list and the document's modified flag in
 * the edit box keep such loading from being written back as user input. requery has to follow a
 * change of aList, since it rebuilds the visible rows.
 */
#include "classes/ui/rounded_lists.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextBlock>

#include "classes/ui/control_sources.h"
#include "core/text.h"

namespace orx {

namespace {

// Draws a row's columns side by side at the list's column widths, with lines between them when
// asked; one column draws as a plain item.
class ColumnDelegate : public QStyledItemDelegate {
 public:
  ColumnDelegate(const lstrounded* owner, QObject* parent)
      : QStyledItemDelegate(parent), owner_(owner) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QStringList cols = index.data(Qt::UserRole).toStringList();
    const QList<int> widths = owner_->column_widths();
    if (owner_->current().columncount <= 1 || cols.size() <= 1) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // With the text removed, the style draws just the background and selection; otherwise the
    // item's own text would show beneath the columns.
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
    int x = option.rect.left() + 2;
    p->save();
    p->setPen(o.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                    : QPalette::Text));
    for (int c = 0; c < owner_->current().columncount && c < cols.size(); ++c) {
      // A column without a width gets 80. With widths "50,100" and three columns, texts start 2,
      // 52 and 152 pixels from the left, and lines stand at 50 and 150. The 4 pixels taken off
      // each text keep it clear of the line.
      const int w = c < widths.size() ? widths[c] : 80;
      p->drawText(QRect(x, option.rect.top(), w - 4, option.rect.height()),
                  Qt::AlignVCenter | Qt::AlignLeft, cols[c]);
      x += w;
      const bool last = c + 1 >= std::min(owner_->current().columncount, int(cols.size()));
      if (owner_->current().columnlines && !last)  // lines between columns only
        p->drawLine(x - 2, option.rect.top(), x - 2, option.rect.bottom());
    }
    p->restore();
  }

 private:
  const lstrounded* owner_;
};

// Accepts "50, 100" as well as a plain number, so 120 gives a single width. Empty pieces are
// skipped, which makes the 50 in ",50" the first column's width; a piece that is no number gives
// 0.
QList<int> parse_widths(const QVariant& widths) {
  QList<int> out;
  const QString text =
      widths.typeId() == QMetaType::QString ? widths.toString() : QString::number(widths.toInt());
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) out << part.trimmed().toInt();
  return out;
}

}  // namespace

// ---- lstrounded

lstrounded::lstrounded(QWidget* parent, Settings s)
    : RoundedValued(parent, s.curvature, "shpBack"), lstBox(new mylistbox(this)), s_(s) {
  // The base class received the raw setting, so its limited result is copied back for
  // layout_parts() to use.
  s_.curvature = curvature_;
  lstBox->setObjectName("lstBox");
  see_through(lstBox);
  // The view does not take ownership of a delegate, so lstBox is made its parent and deletes it.
  lstBox->setItemDelegate(new ColumnDelegate(this, lstBox));
  set_autohidescrollbar(s_.autohidescrollbar);
  set_columncount(s_.columncount);
  set_columnwidths(s_.columnwidths);
  apply_fonts();
  paint_text(QPalette::All, colour_setting(this, "forecolor", s_.forecolor, 0));
  setFocusProxy(lstBox);
  connect(lstBox, &QListWidget::currentRowChanged, this, [this](int row) {
    // Changes made by requery() or select_value() are ignored through filling_. Row -1 means that
    // nothing is current, and the size test covers an aList that has become shorter than the
    // visible list.
    if (filling_ || row < 0 || row >= aList.size()) return;
    value_ = aList[row].value(0);
    if (!s_.controlsource.isEmpty()) write_source(this, s_.controlsource, value_);
  });
  if (!s_.controlsource.isEmpty()) set_controlsource(s_.controlsource);
  lstBox->raise();
  layout_parts();
}

void lstrounded::layout_parts() {
  const int c = s_.curvature;
  // The list is inset by half the curvature on both sides: curvature 20 and width 200 give a left
  // edge of 10 and a width of 180.
  lstBox->setGeometry(c / 2, 1, extent(width() - c), extent(height() - 1));
}

void lstrounded::select_value(const QVariant& value) {
  // Set while the row changes, so that showing a value does not write it back to the source.
  filling_ = true;
  int found = -1;
  // The first row whose first cell matches wins, so duplicates further down are not reached.
  // Without a match the selection is cleared, but value_ stays as it is.
  for (int r = 0; r < aList.size(); ++r)
    if (equals_trimmed(aList[r].value(0), value.toString())) {
      found = r;
      break;
    }
  lstBox->setCurrentRow(found);
  if (found < 0) lstBox->clearSelection();
  filling_ = false;
}

void lstrounded::requery() {
  filling_ = true;
  lstBox->clear();
  for (const QStringList& row : aList) {
    auto* item = new QListWidgetItem(row.value(0), lstBox);
    // The whole row travels with the item, because the column delegate draws from this role and
    // not from the item's text.
    item->setData(Qt::UserRole, row);
  }
  filling_ = false;
  QVariant bound;
  // The source takes precedence over the remembered value; if it cannot be read, value_ stays and
  // its row is selected again after the rebuild.
  if (!s_.controlsource.isEmpty() && read_source(this, s_.controlsource, &bound)) value_ = bound;
  select_value(value_);
}

void lstrounded::set_curvature(int curvature) { s_.curvature = reshape_back(curvature); }

void lstrounded::set_controlsource(const QString& source) {
  QVariant bound;
  if (!bind_source(s_.controlsource, source, &bound)) return;
  value_ = bound;
  select_value(bound);
}

void lstrounded::set_forecolor(qint64 colour) { take_forecolor(s_.forecolor, colour); }

void lstrounded::set_columncount(int n) {
  s_.columncount = clamped_setting(this, "columncount", n, 0, 254);
  // Rows are painted on the viewport, so that is the widget asked to repaint.
  lstBox->viewport()->update();
}

void lstrounded::set_columnlines(bool on) {
  s_.columnlines = on;
  lstBox->viewport()->update();
}

void lstrounded::set_columnwidths(const QVariant& widths) {
  s_.columnwidths = widths;
  widths_ = parse_widths(widths);
  lstBox->viewport()->update();
}

void lstrounded::set_autohidescrollbar(int mode) {
  s_.autohidescrollbar = clamped_setting(this, "autohidescrollbar", mode, 0, 2);
  const Qt::ScrollBarPolicy policy = s_.autohidescrollbar == 0   ? Qt::ScrollBarAlwaysOn
                                     : s_.autohidescrollbar == 1 ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff;
  lstBox->setVerticalScrollBarPolicy(policy);
}

// ---- edtrounded

edtrounded::edtrounded(QWidget* parent, Settings s)
    : RoundedValued(parent, s.curvature, "shpBack"), edtBox(new myeditbox(this)), s_(s) {
  s_.curvature = curvature_;
  edtBox->setObjectName("edtBox");
  see_through(edtBox);
  apply_fonts();
  paint_text(QPalette::All, colour_setting(this, "forecolor", s_.forecolor, 0));
  // The limit is held at 255 or below, so a setting of 300 works as 255; 0 leaves the limit's
  // initial value.
  if (s_.maxlength > 0) limit_ = std::min(s_.maxlength, 255);
  set_scrollbars(s_.scrollbars);
  setFocusProxy(edtBox);
  // Two filters are needed: focus events reach the edit box itself, while mouse events reach its
  // viewport.
  edtBox->installEventFilter(this);
  forward_clicks(edtBox->viewport());
  capitals_as_typed(edtBox, &s_.format);
  connect(edtBox, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = edtBox->toPlainText();
    // Text beyond the limit is cut from the end: with a limit of 10, pasting 12 characters keeps
    // the first 10. setPlainText() emits the signal again, but the shortened text passes the test,
    // so the nested call does nothing.
    if (text.size() > limit_) {
      edtBox->setPlainText(text.left(limit_));
      edtBox->moveCursor(QTextCursor::End);
    }
  });
  if (!s_.controlsource.isEmpty()) set_controlsource(s_.controlsource);
  edtBox->raise();
  layout_parts();
}

void edtrounded::layout_parts() { place_inset(edtBox, s_.curvature); }

void edtrounded::write_box(const QVariant& v) {
  ++box_writes_;
  edtBox->setPlainText(v.toString());
  // Marks the loaded text as unedited, so that leaving the box does not write it back to the
  // source.
  edtBox->document()->setModified(false);
}

void edtrounded::refresh() {
  QVariant bound;
  if (read_source(this, s_.controlsource, &bound)) write_box(bound);
  // The value is taken from the box after its signal handlers may have shortened or capitalised
  // the text. The flag makes set_value() store it without writing the box again. An unreadable
  // source leaves the box's text in place.
  lkbinput = true;
  set_value(edtBox->toPlainText());
  if (RefreshEdtbox) RefreshEdtbox();
}

bool edtrounded::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtBox && event->type() == QEvent::FocusOut && edtBox->document()->isModified()) {
    // Reset before the write, so leaving the box again without new typing writes nothing. Trailing
    // blanks are removed from both the value and what the source receives.
    edtBox->document()->setModified(false);
    const QString v = rtrim(edtBox->toPlainText());
    set_value(v);
    if (!s_.controlsource.isEmpty()) write_source(this, s_.controlsource, v);
  }
  return RoundedValued::eventFilter(watched, event);
}

void edtrounded::set_curvature(int curvature) { s_.curvature = reshape_back(curvature); }

void edtrounded::set_controlsource(const QString& source) {
  QVariant bound;
  if (!bind_source(s_.controlsource, source, &bound)) return;
  // A skip still pending from earlier would swallow this display, so it is cancelled first.
  lkbinput = false;
  set_value(bound.toString());
}

void edtrounded::set_forecolor(qint64 colour) { take_forecolor(s_.forecolor, colour); }

void edtrounded::set_maxlength(int length) {
  s_.maxlength = clamped_setting(this, "maxlength", length, 0, 255);
  // 0 stands for the maximum of 255. Text already in the box is not cut here but at its next
  // change.
  limit_ = s_.maxlength == 0 ? 255 : s_.maxlength;
}

void edtrounded::set_scrollbars(int mode) {
  // The modes work as two bits: 1 is horizontal, 2 vertical and 3 both. Each bar still appears
  // only when the text needs it.
  s_.scrollbars = clamped_setting(this, "scrollbars", mode, 0, 3);
  edtBox->setVerticalScrollBarPolicy(s_.scrollbars >= 2 ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
  edtBox->setHorizontalScrollBarPolicy((s_.scrollbars & 1) ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
}

}  // namespace orx
