#pragma once
// What each command of orx-icd10 does; messages to standard output, errors to standard error.
#include <functional>

#include "app/cli.h"
#include "classes/spt/installation_settings.h"
#include "classes/spt/orx_ini.h"
#include "db/database.h"

namespace orx {

struct StartUp;

int run_command(const CommandLine& cl);

// The server's practice database as orx.ini and the installation settings name it.
ServerLogin server_login(const OrxIni& ini, const InstallationSettings& settings);

// The prepare command in start, which the caller owns and may look at afterwards.
int run_prepare(const CommandLine& cl, StartUp& start);

enum class Access { read_write, read_only };

// Opens the practice database where locate_data says (app/data_location.h): on the server
// when orx.ini selects server mode, its account from the installation settings, else in the
// data folder, the default ./data/ made at first start. Read only: nothing is created or
// changed. What the user should know about the settings file, orx.ini and the folder goes to
// warn_line; settings, when given, gets the installation settings read. False with one clear
// line in *error.
bool open_practice_database(Database& db, const CommandLine& cl, QString* error,
                            const std::function<void(const QString&)>& warn_line,
                            Access access = Access::read_write,
                            InstallationSettings* settings = nullptr);

}  // namespace orx
