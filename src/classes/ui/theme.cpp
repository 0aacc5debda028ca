#include "classes/ui/theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include "classes/business/obcolours.h"
#include "classes/ui/colour.h"
#include "classes/ui/controls.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

QFont suite_font(qreal point_size) {
  QFont f("Segoe UI");
  f.setPointSizeF(point_size);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

namespace {

struct ColourRow {
  qint64 fore = 0, back = 0, grad = 0;
};

// The session's own second look at syscolours: one row by its two names, nothing kept open.
std::optional<ColourRow> find_row(Database& db, const QString& form_name,
                                  const QString& ctrl_name) {
  auto t =
      db.select("SELECT fore_colour, back_colour, back_grad FROM syscolours WHERE " +
                    colour_row_condition() + " ORDER BY colour_id LIMIT 1",
                {colour_key_name(form_name), colour_key_name(ctrl_name)}, "syscol", "syscolours");
  if (!t || t->row_count() == 0) return std::nullopt;
  return ColourRow{to_int(t->value(0, 0)), to_int(t->value(0, 1)), to_int(t->value(0, 2))};
}

}  // namespace

qint64 theme::gradcolours(const QString& form_name, const QString& ctrl_name, bool back,
                          bool grad) {
  if (const auto row = find_row(db_, form_name, ctrl_name))
    return grad ? row->grad : (back ? row->back : row->fore);
  if (grad) return rgb(255, 255, 255);
  return back ? rgb(236, 233, 216) : rgb(0, 0, 0);
}

qint64 theme::colours(const QString& form_name, const QString& ctrl_name, bool back) {
  auto row = find_row(db_, form_name, ctrl_name);
  if (!row) row = find_row(db_, "all", "grey");
  if (row) return back ? row->back : row->fore;
  return back ? rgb(236, 233, 216) : rgb(0, 0, 0);
}

qint64 theme::set_forecolour(qint64 back_colour) const { return contrast_colour(back_colour); }

QString theme::font_style(bool bold, bool italic) const {
  if (bold && italic) return "BI";
  if (bold) return "B";
  if (italic) return "I";
  return "N";
}

namespace {

// Controls that carry their own font: buttons of all kinds, lists, combo boxes, spinners, check
// boxes, text and edit boxes, labels and grids. Images are labels to the toolkit but carry none.
bool carries_font(QWidget* w) {
  if (qobject_cast<myimage*>(w)) return false;
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
         qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QTextEdit*>(w) || qobject_cast<QLabel*>(w);
}

// Page frames, pages, groups and containers are walked; shapes and lines are frames too but
// hold nothing.
bool is_container(QWidget* w) {
  if (qobject_cast<mycontainer*>(w) || qobject_cast<mycommandgroup*>(w) ||
      qobject_cast<mypage*>(w) || qobject_cast<QGroupBox*>(w))
    return true;
  if (qobject_cast<myshape*>(w) || qobject_cast<myline*>(w) || qobject_cast<myseparator*>(w))
    return false;
  // Any other plain widget or frame is a container of the toolkit's making.
  return w->metaObject() == &QWidget::staticMetaObject ||
         w->metaObject() == &QFrame::staticMetaObject;
}

void fix_font(QWidget* w) {
  if (w->font().family().compare("Segoe UI", Qt::CaseInsensitive) != 0) return;
  QFont f = w->font();
  f.setFamily("Arial");
  w->setFont(f);
}

void walk(QWidget* container) {
  if (auto* frame = qobject_cast<QTabWidget*>(container)) {
    for (int i = 0; i < frame->count(); ++i) walk(frame->widget(i));
    return;
  }
  for (QObject* child : container->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    if (qobject_cast<QTabWidget*>(w) || is_container(w))
      walk(w);
    else if (carries_font(w))
      fix_font(w);  // a grid's own font; its headers are not visited
  }
}

}  // namespace

void theme::xp_fonts(QWidget* container) const {
  if (container) walk(container);
}

bool needs_xp_fonts(const QOperatingSystemVersion& os) {
  return os.type() == QOperatingSystemVersion::Windows && os.majorVersion() == 5;
}

}  // namespace orx
