#pragma once
// multitxtrounded: a stack of up to 10 text boxes in one rounded frame (address lines, say),
// with optional separator lines between neighbours.
#include <QVariant>
#include <QVector>

#include "classes/ui/rounded_container.h"

namespace orx {

class multitxtrounded : public RoundedContainer {
  Q_OBJECT
 public:
  static constexpr int kMaxBoxes = 10;  // one bound-field setting per box

  struct Settings {
    QRect geometry{};  // where the screen places it; the separator lines are placed from it
    int nnumbertextboxes = 1;
    int ntxtheight = 20;
    bool lseparator = false;
    QVariant nlinecolour = 0;      // a number, or a text holding one
    QStringList controlsources{};  // controlsource1 ... controlsource10
    int curvature = 10;
    RoundedFonts fonts{"Segoe UI", 10, false, false};
    QString format{};
    QString inputmask{};
    int maxlength = 0;
    QVariant forecolor = 0;
    QVariant disabledbackcolor = 0;
    QVariant disabledforecolor = 0;
    bool enabled = true;
  };

  explicit multitxtrounded(QWidget* parent = nullptr) : multitxtrounded(parent, Settings{}) {}
  multitxtrounded(QWidget* parent, Settings s);

  int box_count() const { return int(boxes_.size()); }
  mytextbox* box(int i) const;  // 1-based; null when absent
  QWidget* line(int i) const;   // 1-based; null when absent
  const Settings& current() const { return s_; }

  void set_nnumbertextboxes(int n) { s_.nnumbertextboxes = n; }  // stored, unused
  void set_controlsource(int i, const QString& source);
  void set_curvature(int curvature);
  void set_disabledbackcolor(const QVariant& colour);
  void set_disabledforecolor(const QVariant& colour);
  void set_enabled(bool on);
  void set_forecolor(const QVariant& colour);
  void set_format(const QString& format) { s_.format = format; }
  void set_maxlength(int length);
  // Re-reads every bound box.
  void refresh();

 protected:
  void layout_parts() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  RoundedFonts& font_settings() override { return s_.fonts; }
  QList<QWidget*> text_parts() const override { return {boxes_.begin(), boxes_.end()}; }

 private:
  void bind(int i);

  Settings s_;
  QVector<mytextbox*> boxes_;
  QVector<myshape*> lines_;
};

}  // namespace orx
