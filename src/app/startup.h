#pragma once
// Start-up up to the preparation: the installation settings, the practice database of the data
// folder and the session-wide objects, released again in reverse order.
#include <memory>

#include "app/cli.h"
#include "classes/session/session_spt_host.h"
#include "classes/spt/installation_settings.h"
#include "db/database.h"

namespace orx {

class Session;

struct StartUp {
  StartUp();
  ~StartUp();  // releases the session objects, then closes the database

  InstallationSettings settings;
  Database db;
  std::unique_ptr<SessionSptHost> spt_host;
  std::unique_ptr<Session> session;
};

// False with one clear line in *error. warn shows the warnings of start-up (the missing orx.ini,
// a settings file others can read).
bool start_up(StartUp& s, const CommandLine& cl, const SessionSptHost::Warn& warn, QString* error);

}  // namespace orx
