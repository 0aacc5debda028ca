#pragma once
// What each command of orx-icd10 does; messages to standard output, errors to standard error.
#include "app/cli.h"

namespace orx {

class Database;
struct StartUp;

int run_command(const CommandLine& cl);

// The prepare command in start, which the caller keeps and may look at afterwards.
int run_prepare(const CommandLine& cl, StartUp& start);

// Opens the practice database of the data folder: the given one must exist; the default ./data/
// is made on first start. False with one clear line in *error.
bool open_practice_database(Database& db, const QString& data_dir, QString* error);

}  // namespace orx
