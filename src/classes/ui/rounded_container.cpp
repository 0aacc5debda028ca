/*
 * Builds the shared frame of the rounded controls and passes settings on to its shapes and inner
 * parts. Setters adjust a value through a helper, store it and hand it to the back shape or to
 * each widget that text_parts() names. A resize places the two shapes and then lets the derived
 * kind lay out its own part. Left clicks on the container and on the parts it filters leave as one
 * clicked signal. RoundedValued adds a value with a one-time skip of the display, and the free
 * functions at the end deal with fonts, palettes, input masks and capitals.
 */
#include "classes/ui/rounded_container.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "classes/session/theme.h"
#include "classes/ui/colour.h"
#include "classes/ui/control_sources.h"

namespace orx {

namespace {
constexpr qint64 kShadow = 10526880;  // RGB(160,160,160)
}

RoundedContainer::RoundedContainer(QWidget* parent, int curvature, const char* back_name)
    : QWidget(parent), curvature_(curvature), back_(new myshape(this)), shadow_(new myshape(this)) {
  // The member first holds the raw argument and is then limited to 0 to 99; derived kinds copy it
  // back into their settings. Fonts and text colours are not applied here, because font_settings()
  // and text_parts() are pure virtual and the derived object does not exist yet.
  curvature_ = clamped_setting(this, "curvature", curvature, 0, 99);
  back_->setObjectName(back_name);
  shadow_->setObjectName("shpShadow");
  back_->set_curvature(curvature_);
  back_->set_backcolor(backcolor_);
  back_->set_bordercolor(bordercolor_);
  shadow_->set_curvature(curvature_);
  shadow_->set_backcolor(kShadow);
  shadow_->set_borderwidth(0);
  forward_clicks(back_);
}

void RoundedContainer::set_backcolor(qint64 colour) {
  backcolor_ = colour_setting(this, "backcolor", colour, backcolor_);
  back_->set_backcolor(backcolor_);
}

void RoundedContainer::set_bordercolor(qint64 colour) {
  bordercolor_ = colour_setting(this, "bordercolor", colour, bordercolor_);
  back_->set_bordercolor(bordercolor_);
}

void RoundedContainer::set_borderwidth(int width) {
  borderwidth_ = clamped_setting(this, "borderwidth", width, 0, 99);
  back_->set_borderwidth(borderwidth_);
  // own_border_ starts at 0, so no square border is drawn until this setter runs. A kind that
  // switches keeps_borderwidth_ off passes the width to the back shape alone.
  if (keeps_borderwidth_) own_border_ = borderwidth_;
  update();
}

void RoundedContainer::set_fontbold(bool on) {
  font_settings().fontbold = on;
  apply_fonts();
}

void RoundedContainer::set_fontitalic(bool on) {
  font_settings().fontitalic = on;
  apply_fonts();
}

void RoundedContainer::set_fontname(const QString& name) {
  font_settings().fontname = name;
  apply_fonts();
}

void RoundedContainer::set_fontsize(int size) {
  font_settings().fontsize = clamped_setting(this, "fontsize", size, 1, 128);
  apply_fonts();
}

void RoundedContainer::apply_fonts() {
  const QFont font = rounded_font(font_settings());
  for (QWidget* part : text_parts()) part->setFont(font);
}

void RoundedContainer::paint_text(QPalette::ColorGroup group, qint64 colour) {
  for (QWidget* part : text_parts()) set_palette_colour(part, group, QPalette::Text, colour);
}

void RoundedContainer::take_forecolor(QVariant& stored, const QVariant& colour) {
  // The stored value becomes the resulting colour number. Painting all groups also overwrites the
  // disabled text colour, so set_disabledforecolor has to come after this call to last.
  stored = colour_setting(this, "forecolor", colour, 0);
  paint_text(QPalette::All, stored.toLongLong());
}

int RoundedContainer::reshape_back(int curvature) {
  // Only the shape changes here; the caller has to store the returned number. A curvature of 120
  // comes back as 99.
  const int c = clamped_setting(this, "curvature", curvature, 0, 99);
  back_->set_curvature(c);
  return c;
}

bool RoundedContainer::bind_source(QString& stored, const QString& source, QVariant* bound) {
  stored = source.trimmed();
  if (stored.isEmpty()) return false;
  if (!read_source(this, stored, bound)) {
    control_errortrap(this, QString("controlsource \"%1\" names no field or variable").arg(stored));
    // Clearing the name makes later isEmpty() tests treat the control as unbound, so a bad name is
    // not tried again on each write.
    stored.clear();
    return false;
  }
  return true;
}

void RoundedContainer::forward_clicks(QWidget* part) { part->installEventFilter(this); }

void RoundedContainer::place_shapes() {
  const int w = width();
  // One row is left for the rim: at height 30 both shapes are 29 high, the shadow covering rows 0
  // to 28 and the back rows 1 to 29. At height 0 extent() turns -1 into 0.
  const int h = extent(height() - 1);
  back_->setGeometry(0, 1, w, h);
  shadow_->setGeometry(0, 0, w, h);
  shadow_->lower();
}

void RoundedContainer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place_shapes();
  layout_parts();
}

void RoundedContainer::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
  // rectangle test drops a press that was dragged away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

bool RoundedContainer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    // The position is relative to the watched part, so it is tested against that part's rectangle
    // and not the container's. The event is not consumed, and the part still handles it.
    if (me->button() == Qt::LeftButton && w && w->rect().contains(me->position().toPoint()))
      emit clicked();
  }
  return QWidget::eventFilter(watched, event);
}

void RoundedContainer::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (own_border_ <= 0) return;
  QPainter p(this);
  // A pen is centred on its path, so the rectangle moves in by half the width. With a border of 4
  // it moves in by 2, and the stroke covers pixels 0 to 4 from the edge instead of being half cut
  // off.
  const qreal half = own_border_ / 2.0;
  p.setPen(QPen(to_qcolor(bordercolor_), own_border_));
  p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

void RoundedValued::set_value(const QVariant& value) {
  value_ = value;
  // The value is stored in either case; the flag skips the display once and resets itself.
  // edtrounded::refresh uses it when the box already shows the text.
  if (lkbinput) {
    lkbinput = false;
    return;
  }
  show_value(value);
}

void RoundedValued::set_disabledbackcolor(qint64 colour) {
  back_->set_backcolor(colour_setting(this, "disabledbackcolor", colour, 16777215));
}

void RoundedValued::set_disabledforecolor(qint64 colour) {
  paint_text(QPalette::Disabled, colour_setting(this, "disabledforecolor", colour, 0));
}

QFont rounded_font(const RoundedFonts& f) {
  QFont font = f.fontname.compare("Segoe UI", Qt::CaseInsensitive) == 0
                   ? suite_font(f.fontsize)
                   : QFont(f.fontname, f.fontsize);
  font.setBold(f.fontbold);
  font.setItalic(f.fontitalic);
  return font;
}

void see_through(QWidget* w) {
  if (auto* frame = qobject_cast<QFrame*>(w)) frame->setFrameShape(QFrame::NoFrame);
  // QLineEdit does not derive from QFrame, so it needs its own call to lose its frame.
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setFrame(false);
  QPalette p = w->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Base, Qt::transparent);
  w->setPalette(p);
  w->setAutoFillBackground(false);
  // A scroll area paints its content on a separate viewport, which would still hide the back shape
  // if only the outer widget were changed.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
    area->viewport()->setAutoFillBackground(false);
    area->viewport()->setPalette(p);
  }
}

void set_palette_colour(QWidget* w, QPalette::ColorGroup group, QPalette::ColorRole role,
                        qint64 colour) {
  QPalette p = w->palette();
  p.setColor(group, role, to_qcolor(colour));
  w->setPalette(p);
}

// Translates one character at a time: "999-999" becomes "000-000" and "!!!!" becomes ">xxxx". A
// literal that means something in Qt's mask is escaped, so "b9" becomes "\b0".
QString toolkit_input_mask(const QString& mask) {
  QString out;
  bool upper = false;
  for (QChar ch : mask) {
    switch (ch.unicode()) {
      case '9':
        out += '0';
        break;  // optional digit
      case '#':
        out += '#';
        break;
      case 'A':
        out += 'a';
        break;
      case 'L':
        out += 'a';
        break;
      case 'N':
        out += 'n';
        break;
      case 'X':
        out += 'x';
        break;
      case '!':
        // The switch to capitals is written once and stays in force for the rest of the mask,
        // letters from other codes included.
        if (!upper) out += '>';
        upper = true;
        out += 'x';
        break;
      default:
        // Every other character stands for itself.
        if (QString(">\\<!09#aAnNxXhHbBdD[]{}").contains(ch)) out += '\\';
        out += ch;
    }
  }
  return out;
}

void capitals_as_typed(QLineEdit* box, const QString* format) {
  // textEdited is not emitted by setText(), so the correction cannot call itself. The cursor is
  // put back because setText() moves it to the end. The format is read through the pointer, which
  // must stay valid as long as the box can be edited.
  QObject::connect(box, &QLineEdit::textEdited, box, [box, format](const QString& text) {
    if (!format->contains('!') || text == text.toUpper()) return;
    const int at = box->cursorPosition();
    box->setText(text.toUpper());
    box->setCursorPosition(at);
  });
}

void capitals_as_typed(QPlainTextEdit* box, const QString* format) {
  // Unlike textEdited, textChanged is emitted by setPlainText() too. The nested call finds the
  // text already in capitals and returns, which ends the recursion.
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, format] {
    const QString text = box->toPlainText();
    if (!format->contains('!') || text == text.toUpper()) return;
    const int at = box->textCursor().position();
    box->setPlainText(text.toUpper());
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(at);
    box->setTextCursor(cursor);
  });
}

}  // namespace orx
