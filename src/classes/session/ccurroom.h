#pragma once
// The workstation (treatment room) the program runs on: the session object oCurRoom.
#include <QString>

namespace orx {

class ccurroom {
 public:
  bool do_backup = false;
  bool show_status = false;
  bool start_room = false;
  bool fobout = false;
  bool show_assign = false;
  bool room_rfid = false;  // the room has an RFID reader: the find screen offers the card search
  qint64 pro_id = 0;
  qint64 room_id = 0;  // 0 when the computer is assigned to no room
  bool pitstop = false;
  QString compname;  // written into every activity-log row
  bool max_window = false;
  bool touch_screen = false;
  // "PI" is polled by the find screen; "TR" types the tag in decimal; anything else types it
  // unchanged.
  QString rfid_type;
  bool has_qt = false;
  bool has_player = false;
  bool has_link_a = false;  // an optional link to another product
  bool has_mysql = false;
  bool has_postgres = false;
  bool ask_subjective = false;
  bool has_email = false;
  bool has_link_b = false;  // an optional link to another product
};

}  // namespace orx
