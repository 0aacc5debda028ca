#pragma once
// lstrounded (a list box fed from its array aList) and edtrounded (an edit box for long text),
// each in a rounded frame.
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "classes/ui/rounded_container.h"

namespace orx {

class lstrounded : public RoundedValued {
  Q_OBJECT
 public:
  struct Settings {
    int curvature = 10;
    RoundedFonts fonts{"Segoe UI", 10, false, false};
    QString controlsource{};
    QVariant forecolor = 0;
    int columncount = 0;
    bool columnlines = false;
    QVariant columnwidths{};    // "60,120", or a number that becomes one
    int autohidescrollbar = 0;  // 0 always shown, 1 when needed, 2 never
    QString format{};           // stored, unused: a list box shows its rows as they are
    int maxlength = 0;          // stored, unused: nothing is typed into a list box
  };

  explicit lstrounded(QWidget* parent = nullptr) : lstrounded(parent, Settings{}) {}
  lstrounded(QWidget* parent, Settings s);

  mylistbox* lstBox;
  // The rows: one list of column texts per row; column 1 is the value.
  QVector<QStringList> aList;

  void requery();  // shows aList again, keeping the value where it is still listed

  void set_curvature(int curvature);
  void set_controlsource(const QString& source);
  void set_forecolor(qint64 colour);
  void set_columncount(int n);
  void set_columnlines(bool on);
  void set_columnwidths(const QVariant& widths);
  void set_autohidescrollbar(int mode);
  void set_format(const QString& format) { s_.format = format; }
  void set_maxlength(int length) { s_.maxlength = length; }
  const Settings& current() const { return s_; }
  QList<int> column_widths() const { return widths_; }

 protected:
  void layout_parts() override;
  RoundedFonts& font_settings() override { return s_.fonts; }
  QList<QWidget*> text_parts() const override { return {lstBox}; }
  void show_value(const QVariant& value) override { select_value(value); }

 private:
  void select_value(const QVariant& value);

  Settings s_;
  QList<int> widths_;
  bool filling_ = false;
};

class edtrounded : public RoundedValued {
  Q_OBJECT
 public:
  struct Settings {
    int curvature = 10;
    RoundedFonts fonts{"Segoe UI", 10, false, false};
    QString controlsource{};
    QVariant forecolor = 0;
    QString format{};
    int maxlength = 0;
    int scrollbars = 2;  // 0 none, 2 vertical
  };

  explicit edtrounded(QWidget* parent = nullptr) : edtrounded(parent, Settings{}) {}
  edtrounded(QWidget* parent, Settings s);

  myeditbox* edtBox;
  std::function<void()> RefreshEdtbox;

  void refresh();

  void set_curvature(int curvature);
  void set_controlsource(const QString& source);
  void set_forecolor(qint64 colour);
  void set_format(const QString& format) { s_.format = format; }
  void set_maxlength(int length);
  void set_scrollbars(int mode);
  const Settings& current() const { return s_; }
  int box_writes() const { return box_writes_; }

 protected:
  void layout_parts() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  RoundedFonts& font_settings() override { return s_.fonts; }
  QList<QWidget*> text_parts() const override { return {edtBox}; }
  void show_value(const QVariant& value) override { write_box(value); }

 private:
  void write_box(const QVariant& v);

  Settings s_;
  int limit_ = 255;
  int box_writes_ = 0;
};

}  // namespace orx
