#pragma once
// The appointment ledger: a grid of one patient's appointments (the view appointment_ledger for
// the session's pPatient_id) with the shortcut menus that cancel, delete, retype and mark them.
// It lives on a host screen, which hands it the current patient, its shortcut menu and, on a
// daily-schedule screen, the day schedule to reload.
#include <QDateTime>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>

#include "classes/schedule/appointment_ledger_actions.h"
#include "classes/ui/controls.h"

namespace orx {

class Session;
class WorkTable;
class WorkTableModel;

// A shortcut menu (the host's mSchedule): shows the captions at the pointer and yields the
// chosen item counted from 1, or 0 for none.
class ShortcutMenu {
 public:
  virtual ~ShortcutMenu() = default;
  virtual int ShowMenu(const QStringList& captions);
  // Where the menus open: a null point is the mouse pointer (a right-click); a menu opened from
  // the keyboard opens at the row instead.
  QPoint at;
};

// What the ledger needs of the screen that holds it.
class LedgerHost {
 public:
  virtual ~LedgerHost() = default;
  virtual qint64 patient_id() const = 0;
  // The screen itself: its width, height and object name (Name).
  virtual QWidget* host_screen() = 0;
  virtual ShortcutMenu& mSchedule() = 0;
  bool noref_ledgers = false;  // while true the host does not refresh its ledgers
  int XOffset = 0;             // the grab offsets of an object being dragged
  int YOffset = 0;

  // A daily-schedule screen ("BASE", "CHAS"): the date of pgfDaily's active page, its
  // loadschedule, the schedule grid gschedule and the work table schedule it shows.
  virtual QDate pagedate() const { return {}; }
  virtual void loadschedule(const QDate&) {}
  virtual QWidget* gschedule() { return nullptr; }
  virtual std::shared_ptr<WorkTable> schedule() { return nullptr; }
};

class appointment_ledger : public mygrid {
  Q_OBJECT
 public:
  appointment_ledger(Session& session, LedgerHost& host, QWidget* parent = nullptr);
  ~appointment_ledger() override;

  bool allow_expand = false;

  // Runs the view again for pPatient_id, keeping the current row where it can.
  void requery();
  // The width that shows every column and the vertical scroll bar beside them.
  int fitting_width() const;
  // The menu for the current row, as a right-click in its Date cell opens it.
  void right_click();
  // Moves a dropped object to the drop point, kept inside the host screen's bounds.
  void place_dropped(QWidget* object, const QPoint& at_in_grid);

  const std::shared_ptr<WorkTable>& appointments_table() const { return table_; }

  // For tests and the host: the clock.
  void set_clock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

 signals:
  // A click in a cell of the Date column: the host's own handling.
  void date_clicked(int row);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The Menu key and Shift+F10 open the current row's menu, as a right-click on its date does.
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  LedgerAppt row_appt(int row) const;
  void booking_menu(const LedgerAppt& a);
  void status_menu(const LedgerAppt& a);
  void open_details(qint64 ap_id);
  void change_type(const LedgerAppt& a, qint64 new_type, bool searched);
  // Tells the user what an action's result says; true when it was done.
  bool report(const LedgerResult& r, const QString& missing_text);
  void reload_daily(const LedgerAppt& a);
  void after_menu();
  void go_to_row(int row);
  QDateTime now() const { return clock_(); }

  Session& session_;
  LedgerHost& host_;
  std::shared_ptr<WorkTable> table_;
  WorkTableModel* model_ = nullptr;
  std::function<QDateTime()> clock_;
  AvailabilityCheck availability_;
  int remembered_row_ = 0;
};

}  // namespace orx
