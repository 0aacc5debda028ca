/*
 * Builds a stack of text boxes from one Settings record and keeps each bound box in step with its
 * field. The constructor creates the boxes and separators once, and the setters work on those same
 * boxes. A field's value enters a box through bind; an edited box writes it back through
 * eventFilter when it loses focus. Callers count boxes from 1 while controlsources and boxes_
 * count from 0, so box i goes with entry i - 1 of both.
 */
#include "classes/ui/rounded_multitext.h"

#include <QEvent>

#include "classes/ui/control_sources.h"
#include "core/text.h"

namespace orx {

multitxtrounded::multitxtrounded(QWidget* parent, Settings s)
    : RoundedContainer(parent, s.curvature, "shpBack"), s_(std::move(s)) {
  s_.curvature = curvature_;
  // Comes before the loop because the separators take their length from width() there, and
  // layout_parts does not resize them.
  if (s_.geometry.isValid()) setGeometry(s_.geometry);
  back_->set_curvature(10);
  s_.nnumbertextboxes =
      clamped_setting(this, "nnumbertextboxes", s_.nnumbertextboxes, 1, kMaxBoxes);
  if (s_.ntxtheight <= 0) {
    control_errortrap(this,
                      QString("ntxtheight %1 is not a height; 20 is used").arg(s_.ntxtheight));
    s_.ntxtheight = 20;
  }
  const qint64 fore = colour_setting(this, "forecolor", s_.forecolor, 0);
  const qint64 dis_back = colour_setting(this, "disabledbackcolor", s_.disabledbackcolor, 0);
  const qint64 dis_fore = colour_setting(this, "disabledforecolor", s_.disabledforecolor, 0);
  const qint64 line_colour = colour_setting(this, "nlinecolour", s_.nlinecolour, 0);
  s_.forecolor = fore;
  s_.disabledbackcolor = dis_back;
  s_.disabledforecolor = dis_fore;
  s_.nlinecolour = line_colour;
  while (s_.controlsources.size() < kMaxBoxes) s_.controlsources << QString();
  const int n = s_.nnumbertextboxes;
  for (int i = 1; i <= n; ++i) {
    auto* b = new mytextbox(this);
    b->setObjectName(QString("txtBox%1").arg(i));
    see_through(b);  // the boxes lie on the one frame: no back of their own, no border
    set_palette_colour(b, QPalette::All, QPalette::Text, fore);
    // Set after QPalette::All, which covers the disabled group too and would otherwise overwrite
    // this colour.
    set_palette_colour(b, QPalette::Disabled, QPalette::Text, dis_fore);
    if (!s_.inputmask.isEmpty()) b->setInputMask(toolkit_input_mask(s_.inputmask));
    b->setMaxLength(s_.maxlength > 0 ? s_.maxlength : 255);
    b->setEnabled(s_.enabled);
    b->installEventFilter(this);
    capitals_as_typed(b, &s_.format);
    boxes_ << b;
    // Needs the box already in boxes_: bind looks it up through box(i), which would still return
    // null.
    bind(i);
    if (s_.lseparator && i < n) {
      auto* l = new myshape(this);
      l->setObjectName(QString("line%1").arg(i));
      l->set_curvature(0);
      l->set_borderwidth(0);
      l->set_backcolor(line_colour);
      // A line of no height is drawn one pixel thick.
      l->setGeometry(s_.curvature / 4 + 2, i * s_.ntxtheight + 3,
                     extent(width() - s_.curvature / 2 - 4), 1);
      lines_ << l;
    }
  }
  apply_fonts();
  setEnabled(s_.enabled);
  layout_parts();
}

mytextbox* multitxtrounded::box(int i) const {
  return i >= 1 && i <= boxes_.size() ? boxes_[i - 1] : nullptr;
}

QWidget* multitxtrounded::line(int i) const {
  return i >= 1 && i <= lines_.size() ? lines_[i - 1] : nullptr;
}

void multitxtrounded::layout_parts() {
  const int c = s_.curvature;
  for (int i = 0; i < boxes_.size(); ++i) {
    boxes_[i]->setGeometry(c / 4, i * s_.ntxtheight + 2, extent(width() - c / 2.0), s_.ntxtheight);
    boxes_[i]->raise();
  }
  for (myshape* l : lines_) l->raise();  // they keep the place they were given
}

// An unreadable source is reported and cleared, so refresh and the focus-out write skip the box
// from then on. setText also resets the modified flag, so loaded text is not written back as if it
// had been typed.
void multitxtrounded::bind(int i) {
  const QString source = s_.controlsources.value(i - 1).trimmed();
  if (source.isEmpty() || !box(i)) return;
  QVariant v;
  if (!read_source(this, source, &v)) {
    control_errortrap(
        this, QString("controlsource%1 \"%2\" names no field or variable").arg(i).arg(source));
    s_.controlsources[i - 1].clear();
    return;
  }
  box(i)->setText(v.toString());
}

void multitxtrounded::refresh() {
  for (int i = 1; i <= boxes_.size(); ++i) bind(i);
}

bool multitxtrounded::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // A watched object that is not one of the boxes gives -1 + 1 = 0 and is passed by.
    const int i = int(boxes_.indexOf(static_cast<mytextbox*>(watched))) + 1;
    if (i > 0 && box(i)->isModified()) {
      box(i)->setModified(false);
      const QString source = s_.controlsources.value(i - 1);
      if (!source.isEmpty()) write_source(this, source, rtrim(box(i)->text()));
    }
  }
  return RoundedContainer::eventFilter(watched, event);
}

// Entry i exists even without a box i, as the constructor pads the list to kMaxBoxes: with 3
// boxes, source 5 is stored and bind does nothing.
void multitxtrounded::set_controlsource(int i, const QString& source) {
  if (i < 1 || i > kMaxBoxes) {
    control_errortrap(this, QString("controlsource%1 does not exist").arg(i));
    return;
  }
  s_.controlsources[i - 1] = source;
  bind(i);
}

void multitxtrounded::set_curvature(int curvature) {
  s_.curvature = reshape_back(curvature);
  shadow_->set_curvature(s_.curvature);
}

void multitxtrounded::set_disabledbackcolor(const QVariant& colour) {
  // Stored for every box; the boxes are see-through, so it shows only if a screen makes one opaque.
  s_.disabledbackcolor = colour_setting(this, "disabledbackcolor", colour, 0);
}

void multitxtrounded::set_disabledforecolor(const QVariant& colour) {
  s_.disabledforecolor = colour_setting(this, "disabledforecolor", colour, 0);
  paint_text(QPalette::Disabled, s_.disabledforecolor.toLongLong());
}

void multitxtrounded::set_enabled(bool on) {
  s_.enabled = on;
  // Enabling the container alone would not do: in Qt a box disabled by its own setEnabled(false)
  // stays disabled when its parent is enabled again.
  for (mytextbox* b : boxes_) b->setEnabled(on);
  setEnabled(on);
}

void multitxtrounded::set_forecolor(const QVariant& colour) {
  take_forecolor(s_.forecolor, colour);
}

void multitxtrounded::set_maxlength(int length) {
  s_.maxlength = clamped_setting(this, "maxlength", length, 0, 255);
  for (mytextbox* b : boxes_) b->setMaxLength(s_.maxlength == 0 ? 255 : s_.maxlength);
}

}  // namespace orx
