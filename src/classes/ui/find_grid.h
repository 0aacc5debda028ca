#pragma once
// find_grid: a grid over a work table with a find box that jumps to the first row whose key
// begins with what was typed, a show-inactive toggle, and the chosen row loaded into a
// business object of the screen.
#include <QPointer>
#include <functional>

#include "classes/ui/controls.h"

namespace orx {

class orxbusiness;
class WorkTable;
class WorkTableModel;

// The show-inactive toggle: a check button whose caption says which rows are shown.
class inactive_normal : public mybutton {
  Q_OBJECT
 public:
  explicit inactive_normal(QWidget* parent = nullptr);
  QString cshowmessage, cnotshownmessage;
  bool show_inactive() const { return isChecked(); }
  void set_messages(const QString& shown, const QString& not_shown);

 private:
  void show_state();
};

class find_grid : public QWidget {
  Q_OBJECT
 public:
  explicit find_grid(QWidget* parent = nullptr);
  ~find_grid() override;

  QString cshowmessage = "Inactive records shown";
  QString cnotshownmessage = "Inactive records not shown";
  QString ccursorname, ckeyname, cprimarykey, cbusobject, cfirstfield;
  QString cheading = "Find";
  bool lhidewhendisabled = false;

  mygrid* gFind;
  mylabel* Mylabel1;
  mytextbox* txtFind;
  inactive_normal* Inactive_normal1;

  // Hooks the screen fills: after the current row changed; the filter (replaceable); the
  // screen's refresh.
  std::function<void()> after_select;
  std::function<void()> set_filter;
  std::function<void()> refresh_screen;

  // Binds the grid to the work table; false, told to the error trap, when a setting names
  // nothing.
  bool Init();
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // The filter the toggle asks for: every row, or only those not inactive.
  void default_filter();
  // Jumps to the first row whose key begins with the text (upper case, trimmed).
  void find(const QString& typed);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void row_changed();
  void refresh();

  std::shared_ptr<WorkTable> table_;
  WorkTableModel* model_ = nullptr;
  orxbusiness* bus_ = nullptr;
  bool enabled_ = true;
  bool finding_ = false;
};

}  // namespace orx
