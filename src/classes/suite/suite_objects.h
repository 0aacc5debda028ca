#pragma once
// Objects of the suite's other programs that a session may have. This program creates none of
// them; the library's operations test the session's member and skip what is missing.
#include <QDateTime>
#include <QList>
#include <QString>

class QTimer;

namespace orx {

// The suite's main schedule screen (oChas). A timer it lacks is a null pointer.
class ChasScreen {
 public:
  virtual ~ChasScreen() = default;
  virtual QTimer* timerRfid() = 0;
  virtual QTimer* timeRefresh() = 0;
  virtual QTimer* timerMsgs() = 0;
  virtual void shutdown() = 0;
  virtual void log_out() = 0;
  virtual void refresh_appointledger() = 0;
  virtual void set_focus() = 0;
};

// The suite's other main screen (oVTC).
class VtcScreen {
 public:
  virtual ~VtcScreen() = default;
  virtual QTimer* timeroom() = 0;
  virtual QTimer* timeclock() = 0;
};

// The suite's link to an outside online service (oTavlo).
class TavloLink {
 public:
  virtual ~TavloLink() = default;
  virtual void tavlo_login(qint64 pro_id) = 0;
};

// The sticky notes open on this workstation (oOpenSticky), in the order they were opened.
class OpenStickies {
 public:
  virtual ~OpenStickies() = default;
  virtual QList<qint64> sticky_ids() const = 0;
};

// One appointment handed to the suite's special appointment screen and back (oAppointInfo).
struct AppointInfo {
  qint64 patient_id = 0;
  qint64 pro_id = 0;
  qint64 ap_type_id = 0;
  QDateTime ap_date;
  QString ap_msg1;
  QString ap_msg2;
  bool is_skip = false;
  bool is_base = false;
  bool is_multiple = false;
  bool needs_extra = false;
  bool is_skipall = false;
  bool show_skipall = false;
};

}  // namespace orx
