#pragma once
// The frame the rounded input controls share: a borderless container holding a rounded back
// shape and, one pixel higher, a shadow shape of the same size, so the shadow shows as a thin
// rim above the back. The control inside is laid out by each kind on every resize.
#include <QFont>
#include <QPalette>
#include <QWidget>

#include "classes/ui/controls.h"

class QLineEdit;
class QPlainTextEdit;

namespace orx {

// Text settings that the rounded controls take as they are made (what a screen sets in its
// designer); the setters afterwards pass each one on as the kind's table says.
struct RoundedFonts {
  QString fontname = "Segoe UI";
  int fontsize = 9;
  bool fontbold = false;
  bool fontitalic = false;
};

class RoundedContainer : public QWidget {
  Q_OBJECT
 public:
  int curvature() const { return curvature_; }
  qint64 backcolor() const { return backcolor_; }
  qint64 bordercolor() const { return bordercolor_; }
  int borderwidth() const { return borderwidth_; }
  myshape* back_shape() const { return back_; }
  myshape* shadow_shape() const { return shadow_; }

  void set_backcolor(qint64 colour);
  void set_bordercolor(qint64 colour);
  void set_borderwidth(int width);

  // Font settings: stored in the kind's settings and shown in each of its text parts.
  virtual void set_fontbold(bool on);
  virtual void set_fontitalic(bool on);
  virtual void set_fontname(const QString& name);
  virtual void set_fontsize(int size);

 signals:
  // The container's Click: a click on the back shape or on the control inside comes here too.
  void clicked();

 protected:
  RoundedContainer(QWidget* parent, int curvature, const char* back_name);
  // Passes clicks on the part to the container's Click.
  void forward_clicks(QWidget* part);
  // Back and shadow shapes at their places for the container's size.
  void place_shapes();
  virtual void layout_parts() = 0;
  // A width or height from the layout, never below 0, so a part never spills out.
  static int extent(double v) { return v < 0 ? 0 : int(v); }
  // A text part inset from the rounded edges: W − c/2 is rounded down so it never reaches past
  // them.
  void place_inset(QWidget* part, int c) const {
    part->setGeometry(c / 4, 2, extent(width() - c / 2.0), extent(height() - 3));
  }

  // The kind's font settings, and the parts that show its text (fonts and text colours go there).
  virtual RoundedFonts& font_settings() = 0;
  virtual QList<QWidget*> text_parts() const = 0;
  void apply_fonts();
  // One text colour of the given group in every text part.
  void paint_text(QPalette::ColorGroup group, qint64 colour);
  // Stores forecolor as the colour it names and shows it in every text part.
  void take_forecolor(QVariant& stored, const QVariant& colour);
  // Clamps the curvature and gives it to the back shape; returns what was used.
  int reshape_back(int curvature);
  // Stores the trimmed source and reads it; false when there is none or it names nothing
  // (reported, and the source is cleared).
  bool bind_source(QString& stored, const QString& source, QVariant* bound);

  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  int curvature_;
  bool keeps_borderwidth_ = true;  // own_border_ follows borderwidth
  myshape* back_;
  myshape* shadow_;

 private:
  qint64 backcolor_ = 16777215;
  qint64 bordercolor_ = 11184810;  // RGB(170,170,170)
  int borderwidth_ = 1;
  int own_border_ = 0;
};

// A rounded control holding one value (a text box, an edit box, a list): the value, the one-write
// skip and the disabled colours of its single part.
class RoundedValued : public RoundedContainer {
  Q_OBJECT
 public:
  QVariant value() const { return value_; }
  // Stores the value and shows it in the control, unless lkbinput asks to skip one write.
  void set_value(const QVariant& value);
  bool lkbinput = false;

  virtual void set_disabledbackcolor(qint64 colour);
  virtual void set_disabledforecolor(qint64 colour);

 protected:
  using RoundedContainer::RoundedContainer;
  virtual void show_value(const QVariant& value) = 0;

  QVariant value_ = QString();
};

// The font the settings name ("Segoe UI" falls back to the system's sans font where missing).
QFont rounded_font(const RoundedFonts& f);
// Makes the control inside see-through and borderless, so the rounded back shape shows.
void see_through(QWidget* w);
// Sets a palette colour of the widget for one colour group (all groups when group is All).
void set_palette_colour(QWidget* w, QPalette::ColorGroup group, QPalette::ColorRole role,
                        qint64 colour);

// The format code "!": what is typed into the box turns to capitals while its control's format
// contains it (read at each edit, so a later set_format counts).
void capitals_as_typed(QLineEdit* box, const QString* format);
void capitals_as_typed(QPlainTextEdit* box, const QString* format);

// The suite's input mask ("999-999", "!!!!") in the toolkit's mask language; characters that
// are no mask codes stay literal.
QString toolkit_input_mask(const QString& mask);

}  // namespace orx
