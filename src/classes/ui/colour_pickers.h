#pragma once
// The system colour dialog as a modal screen of ours, and the two colour controls that open it:
// colour_picker (a swatch bound to a colour field or variable) and colour_selector (a button
// whose colour is stored per screen and button in syscolours).
#include <QColorDialog>

#include "classes/ui/controls.h"
#include "classes/ui/form_bare.h"

namespace orx {

// The toolkit's colour dialog inside a screen of ours, so that it opens through the one modal
// seam. return_value is the chosen packed colour, or -1 when the user cancelled.
class ColourDialog : public form_bare {
  Q_OBJECT
 public:
  ColourDialog(form_bare& host, qint64 start);
  QColorDialog* dialog;
  void choose(qint64 colour);  // as the user's OK with that colour
};

// Opens the colour dialog on the colour for a control; -1 when cancelled or when the control
// is on no screen.
qint64 get_colour(QWidget* control, qint64 start);

class colour_picker : public mytextbox {
  Q_OBJECT
 public:
  explicit colour_picker(QWidget* parent = nullptr);

  QString fieldname;  // stored for the screens that set it; nothing here reads it
  QVariant value() const { return value_; }
  void set_controlsource(const QString& source);
  QString controlsource() const { return controlsource_; }
  // Shows the bound colour as a plain patch.
  void refresh();

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void show_colour(qint64 colour);
  QString controlsource_;
  QVariant value_;
  bool choosing_ = false;
};

class colour_selector : public mybutton {
  Q_OBJECT
 public:
  explicit colour_selector(QWidget* parent = nullptr);

  qint64 colour_id = 0;
  qint64 colour() const { return colour_; }
  // Finds (or makes) the screen's syscolours row for this button and shows its colour. Run
  // once the button has its name and is on its screen.
  bool Init();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void show_colour();
  qint64 colour_ = 16777215;
};

}  // namespace orx
