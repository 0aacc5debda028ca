/*
 * Keeps one text box, the control's value and an optional bound field in agreement. Binding reads
 * the field and settles in numeric_ whether the box is handled as a number or as text. An edit
 * reaches the value and then the field when the box loses focus, while refresh goes the other way,
 * from field to box to value.
 */
#include "classes/ui/rounded_textbox.h"

#include <QEvent>

#include "classes/ui/control_sources.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

QString mask_text(const QVariant& mask) {
  return is_number(mask) ? QString::number(mask.toLongLong()) : mask.toString();
}

}  // namespace

txtrounded::txtrounded(QWidget* parent, Settings s)
    : RoundedValued(parent, s.curvature, "Myshape1"), txtBox(new mytextbox(this)), s_(s) {
  keeps_borderwidth_ = false;
  s_.curvature = curvature_;
  txtBox->setObjectName("txtBox");
  see_through(txtBox);
  txtBox->setMaxLength(255);
  apply_fonts();
  paint_text(QPalette::All, colour_setting(this, "forecolor", s_.forecolor, 0));
  paint_text(QPalette::Disabled, s_.disabledforecolor);
  if (!mask_text(s_.inputmask).isEmpty())
    txtBox->setInputMask(toolkit_input_mask(mask_text(s_.inputmask)));
  if (s_.maxlength > 0) txtBox->setMaxLength(s_.maxlength);
  setFocusProxy(txtBox);
  txtBox->installEventFilter(this);
  forward_clicks(txtBox);
  // Bound after the mask and the length limit are in place, so that the loaded text already meets
  // them.
  if (!s_.controlsource.isEmpty()) set_controlsource(s_.controlsource);
  txtBox->raise();
  capitals_as_typed(txtBox, &s_.format);
  layout_parts();
}

void txtrounded::layout_parts() { place_inset(txtBox, s_.curvature); }

// Null empties the box even for a numeric field; otherwise a number is shown without trailing
// zeros, 12.50 as 12.5.
void txtrounded::write_box(const QVariant& v) {
  ++box_writes_;
  txtBox->setText(v.isNull() ? QString()
                             : (numeric_ ? QString::number(v.toDouble()) : v.toString()));
}

// In a numeric box, text that does not parse as a number, the empty text included, gives 0.0.
QVariant txtrounded::box_value() const {
  if (numeric_) return txtBox->text().trimmed().toDouble();
  return txtBox->text();
}

void txtrounded::refresh() {
  QVariant bound;
  // If the read fails the box keeps its text, and that text is what goes into the value.
  if (read_source(this, s_.controlsource, &bound)) write_box(bound);
  lkbinput = true;
  set_value(box_value());
  if (RefreshTextbox) RefreshTextbox();
}

void txtrounded::leave_box() {
  QVariant v = box_value();
  if (!numeric_) v = rtrim(v.toString());
  set_value(v);
  if (!s_.controlsource.isEmpty()) write_source(this, s_.controlsource, v);
}

bool txtrounded::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtBox && event->type() == QEvent::FocusOut && txtBox->isModified()) {
    // Cleared first, so that leaving the box again without typing writes nothing.
    txtBox->setModified(false);
    leave_box();
  }
  return RoundedValued::eventFilter(watched, event);
}

void txtrounded::set_curvature(int curvature) { reshape_back(curvature); }

void txtrounded::set_controlsource(const QString& source) {
  QVariant bound;
  if (!bind_source(s_.controlsource, source, &bound)) return;
  // Settled before set_value, since showing a value runs write_box, which formats by numeric_.
  numeric_ = is_number(bound);
  lkbinput = false;
  set_value(numeric_ ? QVariant(bound.isNull() ? 0.0 : bound.toDouble()) : bound);
}

void txtrounded::set_disabledbackcolor(qint64 colour) {
  s_.disabledbackcolor = colour_setting(this, "disabledbackcolor", colour, s_.disabledbackcolor);
  back_->set_backcolor(s_.disabledbackcolor);
}

void txtrounded::set_disabledforecolor(qint64 colour) {
  s_.disabledforecolor = colour_setting(this, "disabledforecolor", colour, s_.disabledforecolor);
  paint_text(QPalette::Disabled, s_.disabledforecolor);
}

void txtrounded::set_fontbold(bool on) {
  QFont f = txtBox->font();
  f.setBold(on);
  txtBox->setFont(f);
}

void txtrounded::set_fontitalic(bool on) {
  s_.fonts.fontitalic = on;
  QFont f = txtBox->font();
  f.setItalic(on);
  txtBox->setFont(f);
}

void txtrounded::set_fontname(const QString& name) {
  s_.fonts.fontname = name;
  QFont f = rounded_font(s_.fonts);
  // set_fontbold leaves s_.fonts unchanged, so a font rebuilt from it would lose a bold set at run
  // time; the box's present font still has it.
  f.setBold(txtBox->font().bold());
  txtBox->setFont(f);
}

void txtrounded::set_fontsize(int size) {
  s_.fonts.fontsize = clamped_setting(this, "fontsize", size, 1, 128);
  QFont f = txtBox->font();
  f.setPointSize(s_.fonts.fontsize);
  txtBox->setFont(f);
}

void txtrounded::set_forecolor(qint64 colour) { take_forecolor(s_.forecolor, colour); }

void txtrounded::set_format(const QString& format) { s_.format = format; }

void txtrounded::set_inputmask(const QVariant& mask) {
  s_.inputmask = mask;
  const QString m = mask_text(mask);
  txtBox->setInputMask(m.isEmpty() ? QString() : toolkit_input_mask(m));
}

void txtrounded::set_maxlength(int length) {
  // The box only; 0 leaves the box's own limit of 255.
  const int n = clamped_setting(this, "maxlength", length, 0, 255);
  txtBox->setMaxLength(n == 0 ? 255 : n);
}

}  // namespace orx
