#pragma once
// One choice of the picker written on the server in a single statement: the compare-and-set of
// the work row, the end of the old diagnosis, the added or removed successor, the work row's new
// state and every change row, all or nothing. Each statement is one round trip, and the clinic's
// server is across a network; SQLite has no round trips and keeps the statements one by one.
#include <QDateTime>
#include <QString>

#include "classes/conversion/conversion_writer.h"

namespace orx {

class Database;

struct ChoiceWrite {
  enum Kind { Convert, End, Undo };
  Kind kind = Convert;
  qint64 diag_id = 0;  // Convert: the chosen diagnosis, which must still carry code
  QString code;
  int order_offset = 0;
  qint64 user_id = 0;
};

// What the statement found and did. Nothing was written unless stored is set.
struct ChoiceOutcome {
  bool ran = false;  // false: the statement failed (the database's error is set)
  bool stored = false;
  bool row_as_known = false;  // the work row still held the state the screen knew
  bool old_found = false;     // the old diagnosis was still on the plan (Convert, End)
  bool code_found = false;    // the chosen diagnosis still had its code (Convert)
  qint64 added_key = 0;       // Convert: the successor's treatment_diag key
};

// Writes row's move to next; now stamps the work row's change row.
ChoiceOutcome write_choice(Database& db, const WorkRow& row, const WorkRow& next,
                           const ChoiceWrite& choice, const QDateTime& now);

}  // namespace orx
