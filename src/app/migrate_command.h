#pragma once
// migrate-to-server: the data folder's practice database copied into the empty practice database
// of the server that orx.ini names, in one transaction, every key kept.
#include <QString>
#include <functional>

#include "app/cli.h"

namespace orx {

class Database;

struct MigrationResult {
  bool ok = false;
  QString error;
  qint64 rows = 0;  // copied, over every table
  int tables = 0;
};

// Copies every practice table of from into to, which must hold no practice data. Nothing is
// left on the server when it fails. progress gets the table and the rows copied of its total.
MigrationResult migrate_database(
    Database& from, Database& to,
    const std::function<void(const QString& table, qint64 done, qint64 total)>& progress = {});

int run_migrate_to_server(const CommandLine& cl);

}  // namespace orx
