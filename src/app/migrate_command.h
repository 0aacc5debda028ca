#pragma once
// migrate-to-server: the data folder's practice database copied into the empty practice database
// of the server that orx.ini names, in one transaction, every key unchanged.
#include <QString>
#include <functional>

#include "app/cli.h"

namespace orx {

class Database;

// A text of the file longer than its column on the server (trailing blanks aside).
struct WideText {
  QString table;
  QString key;  // the row's key, or its row number in a table without one
  QString column;
  qint64 length = 0;
  int width = 0;
  QString value;  // the whole text, as stored in the file
};

struct MigrationResult {
  bool ok = false;
  QString error;
  qint64 rows = 0;  // copied, over every table
  int tables = 0;
  QList<WideText> wide;  // refused, or cut with cut_to_width
  qint64 code_zero = 0;  // texts containing code 0, stored on the server as U+2400
};

// Copies every practice table of from into to, which must hold no practice data. Nothing is
// left on the server when it fails. A text wider than its server column refuses the whole copy
// (listed in wide) unless cut_to_width. progress gets the table and the rows copied of its
// total.
MigrationResult migrate_database(
    Database& from, Database& to,
    const std::function<void(const QString& table, qint64 done, qint64 total)>& progress = {},
    bool cut_to_width = false);

// The list of cut texts as CSV: table, key, column, length, width, the whole value.
QByteArray wide_texts_csv(const QList<WideText>& wide);

int run_migrate_to_server(const CommandLine& cl);

}  // namespace orx
