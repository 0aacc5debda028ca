#pragma once
// What each command of orx-icd10 does; messages to standard output, errors to standard error.
#include "app/cli.h"
#include "classes/spt/installation_settings.h"
#include "classes/spt/orx_ini.h"
#include "db/database.h"

namespace orx {

struct StartUp;

int run_command(const CommandLine& cl);

// The server's practice database as orx.ini and the installation settings name it.
ServerLogin server_login(const OrxIni& ini, const InstallationSettings& settings);

// The prepare command in start, which the caller keeps and may look at afterwards.
int run_prepare(const CommandLine& cl, StartUp& start);

// Opens the practice database: on the server when the working folder's orx.ini selects server
// mode (its account from the installation settings of settings_file), else in the data folder,
// where the given one must exist and the default ./data/ is made on first start. False with one
// clear line in *error; *warning, when given, gets what the user should know about the folder.
bool open_practice_database(Database& db, const QString& data_dir, QString* error,
                            const QString& settings_file = {}, QString* warning = nullptr);

}  // namespace orx
