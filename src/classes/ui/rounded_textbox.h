#pragma once
// txtrounded: one text box in a rounded frame, standing in for the text box on a screen.
#include <QVariant>
#include <functional>

#include "classes/ui/rounded_container.h"

namespace orx {

class txtrounded : public RoundedValued {
  Q_OBJECT
 public:
  // What the screen sets as the control is made.
  struct Settings {
    int curvature = 15;
    RoundedFonts fonts{};
    QString controlsource{};
    QVariant inputmask{};  // a text, or a number that becomes one
    QString format{};
    int maxlength = 0;
    QVariant forecolor = 0;
    qint64 disabledbackcolor = 13158600;
    qint64 disabledforecolor = 0;
  };

  explicit txtrounded(QWidget* parent = nullptr) : txtrounded(parent, Settings{}) {}
  txtrounded(QWidget* parent, Settings s);

  mytextbox* txtBox;
  // The screen's refresh code for this box; it sees the current value.
  std::function<void()> RefreshTextbox;

  // Re-reads the bound field into the box and echoes it into value without writing it back.
  void refresh();

  // Run-time settings, passed on as the screen expects of a text box.
  void set_curvature(int curvature);  // the back shape only; the insets keep the first one
  void set_controlsource(const QString& source);
  QString controlsource() const { return s_.controlsource; }
  // Stored in the settings, so they stay as the box was given them.
  void set_disabledbackcolor(qint64 colour) override;
  void set_disabledforecolor(qint64 colour) override;
  // The box only, on top of its present font: the container's setting stays as first given.
  void set_fontbold(bool on) override;
  void set_fontitalic(bool on) override;
  void set_fontname(const QString& name) override;
  void set_fontsize(int size) override;
  void set_forecolor(qint64 colour);
  void set_format(const QString& format);
  void set_inputmask(const QVariant& mask);
  void set_maxlength(int length);
  const Settings& current() const { return s_; }
  // How many times the box's text was written by the control: a refresh writes it once.
  int box_writes() const { return box_writes_; }

 protected:
  void layout_parts() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  RoundedFonts& font_settings() override { return s_.fonts; }
  QList<QWidget*> text_parts() const override { return {txtBox}; }
  void show_value(const QVariant& value) override { write_box(value); }

 private:
  void write_box(const QVariant& v);
  QVariant box_value() const;
  void leave_box();

  Settings s_;
  bool numeric_ = false;
  int box_writes_ = 0;
};

}  // namespace orx
