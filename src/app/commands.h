#pragma once
// What each command of orx-icd10 does; messages to standard output, errors to standard error.
#include "app/cli.h"

namespace orx {

class Database;

int run_command(const CommandLine& cl);

// Opens the practice database of the data folder: the given one must exist; the default ./data/
// is made on first start. False with one clear line in *error.
bool open_practice_database(Database& db, const QString& data_dir, QString* error);

}  // namespace orx
