/*
 * Lets the user pick a packed colour in the toolkit's dialog, run as a modal screen, and keeps it
 * either in a bound field or variable or in a stored row per screen and button. Both controls go
 * through get_colour, whose negative answer means that nothing may change. The swatch opens the
 * dialog on gaining the focus and writes through its control source; the button opens it on a
 * right click and saves through obcolours. Init must have run before that click, because the save
 * loads the row by the colour_id it found.
 */
#include "classes/ui/colour_pickers.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "classes/business/obcolours.h"
#include "classes/ui/colour.h"
#include "classes/ui/control_sources.h"
#include "classes/ui/message_box.h"

namespace orx {

namespace {
// All 24 colour bits set (0xFFFFFF); a button without a stored row starts with it.
constexpr qint64 kWhite = 16777215;
}

// ---- ColourDialog

ColourDialog::ColourDialog(form_bare& host, qint64 start)
    : form_bare(host.db(), host.global(), &host), dialog(new QColorDialog(this)) {
  setObjectName("colour_dialog");
  setWindowTitle(dialog->windowTitle());
  lno_gradient = true;
  ldraw_background = false;
  // A QDialog is a window of its own by default; as a plain widget it can sit in this screen's
  // layout.
  dialog->setWindowFlags(Qt::Widget);
  // Only Qt's own dialog is made of widgets that can be embedded; the platform's would open apart
  // from this screen.
  dialog->setOptions(QColorDialog::DontUseNativeDialog);
  dialog->setCurrentColor(to_qcolor(start));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dialog);
  // The cancelled answer stands until choose replaces it.
  return_value = qint64(-1);
  connect(dialog, &QColorDialog::colorSelected, this,
          [this](const QColor& c) { choose(from_qcolor(c)); });
  connect(dialog, &QDialog::rejected, this, [this] {
    return_value = qint64(-1);
    release();
  });
}

void ColourDialog::choose(qint64 colour) {
  return_value = colour;
  release();
}

qint64 get_colour(QWidget* control, qint64 start) {
  form_bare* screen = owning_screen(control);
  if (!screen) {
    control_errortrap(control, "the colour control stands on no screen");
    return -1;
  }
  ColourDialog d(*screen, start);
  const QVariant v = open_modal(d);
  bool ok = false;
  const qint64 c = v.toLongLong(&ok);
  // Anything that does not convert to a number, or lies outside 0 to 16777215, becomes -1, so
  // callers need only test the sign.
  return ok && c >= 0 && c <= 0xFFFFFF ? c : -1;
}

// ---- colour_picker

colour_picker::colour_picker(QWidget* parent) : mytextbox(parent) {
  setObjectName("colour_picker");
  setReadOnly(true);
  setFocusPolicy(Qt::StrongFocus);
}

// The field or variable must already exist when this runs: a name that cannot be read is reported
// and dropped, after which refresh does nothing and a chosen colour is not written anywhere.
void colour_picker::set_controlsource(const QString& source) {
  controlsource_ = source.trimmed();
  QVariant v;
  if (!controlsource_.isEmpty() && !read_source(this, controlsource_, &v)) {
    control_errortrap(
        this, QString("controlsource \"%1\" names no field or variable").arg(controlsource_));
    controlsource_.clear();
  }
  refresh();
}

// Text, selection and background get the same colour in every state, which hides the number the
// box holds.
void colour_picker::show_colour(qint64 colour) {
  QPalette p = palette();
  const QColor c = to_qcolor(colour);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (auto role : {QPalette::Base, QPalette::Text, QPalette::Highlight,
                      QPalette::HighlightedText, QPalette::Window})
      p.setColor(group, role, c);
  setPalette(p);
}

void colour_picker::refresh() {
  QVariant v;
  if (controlsource_.isEmpty() || !read_source(this, controlsource_, &v)) return;
  // A null, as read from a table at its end, converts to 0 and is shown as colour 0.
  value_ = v.toLongLong();
  setText(QString::number(value_.toLongLong()));  // the number, drawn in its own colour
  show_colour(value_.toLongLong());
}

void colour_picker::focusInEvent(QFocusEvent* event) {
  mytextbox::focusInEvent(event);
  if (choosing_) return;
  // The modal dialog takes the focus and may give it back here while this handler still runs; the
  // flag stops that from opening a second dialog.
  choosing_ = true;
  // The dialog answers the user's move to the swatch; a window that opens or comes back with
  // the focus here does not open it.
  const Qt::FocusReason why = event->reason();
  const bool asked = why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
  QVariant start;
  // When the source cannot be read, start stays empty and the dialog opens on 0.
  read_source(this, controlsource_, &start);
  const qint64 c = asked ? get_colour(this, start.toLongLong()) : -1;
  if (c >= 0) {
    value_ = c;
    if (!controlsource_.isEmpty()) write_source(this, controlsource_, c);
    refresh();
  }
  // The swatch never keeps the focus: it passes on to the next control.
  if (hasFocus()) {
    clearFocus();
    // A widget alone in the focus chain is its own successor; focusing it would undo clearFocus.
    if (QWidget* next = nextInFocusChain(); next && next != this) next->setFocus();
  }
  choosing_ = false;
}

// ---- colour_selector

colour_selector::colour_selector(QWidget* parent) : mybutton(parent) {
  setObjectName("colour_selector");
  setText(QString());
}

bool colour_selector::Init() {
  form_bare* screen = owning_screen(this);
  if (!screen) {
    control_errortrap(this, "the colour button stands on no screen");
    return false;
  }
  obcolours o(screen->db(), screen->data_session());
  const QString form = colour_key_name(screen->screen_name());
  const QString ctrl = colour_key_name(objectName());
  // The screen and button names together form the key, so renaming either one leads to a new white
  // row.
  if (!o.Find(colour_row_condition(), {form, ctrl})) {
    o.GetBlankRecord();
    o.oData.set("form_name", form);
    o.oData.set("ctrl_name", ctrl);
    o.oData.set("back_colour", kWhite);
    if (!o.Save()) return false;
  }
  // Read after both branches, so the id comes from the row found or from the one just saved.
  colour_id = o.oData.value("colour_id").toLongLong();
  colour_ = o.oData.value("back_colour").toLongLong();
  show_colour();
  return true;
}

void colour_selector::show_colour() {
  QPalette p = palette();
  p.setColor(QPalette::Button, to_qcolor(colour_));
  setPalette(p);
  setAutoFillBackground(true);
  // The palette alone does not reach every style's button face.
  setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid #808080; }")
                    .arg(to_qcolor(colour_).name()));
}

void colour_selector::mouseReleaseEvent(QMouseEvent* event) {
  mybutton::mouseReleaseEvent(event);
  if (event->button() != Qt::RightButton || !isEnabled()) return;
  qint64 c = get_colour(this, colour_);
  if (c < 0) return;
  if (c == 0) c = 1;  // 0 stands for no colour chosen
  // Not null here: get_colour gives a negative number when the button has no screen.
  form_bare* screen = owning_screen(this);
  obcolours o(screen->db(), screen->data_session());
  if (!o.Load(colour_id)) return;
  o.oData.set("back_colour", c);
  if (!o.Save()) return;
  // Changed only after the save succeeded, so the button keeps showing the stored colour when
  // loading or saving fails.
  colour_ = c;
  show_colour();
}

}  // namespace orx
