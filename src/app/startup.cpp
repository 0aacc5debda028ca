#include "app/startup.h"

#include <QDir>

#include "app/commands.h"
#include "app/data_location.h"
#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "classes/spt/spthelper.h"

namespace orx {

StartUp::StartUp() = default;

StartUp::~StartUp() {
  if (session) release_session(*session);
  session.reset();
  spt_host.reset();
  db.close();
}

bool start_up(StartUp& s, const CommandLine& cl, const SessionSptHost::Warn& warn, QString* error) {
  if (!open_practice_database(s.db, cl, error, warn, Access::read_write, &s.settings)) return false;
  const QString ini_folder = locate_data(cl).ini_folder;
  s.session = std::make_unique<Session>(s.db);
  // On the server the folder stays the default; the SQL link sets it from orx.ini otherwise.
  s.session->g_setpath = QDir::toNativeSeparators(
      (s.db.is_server() ? QDir::current().filePath("data") : s.db.folder()) + "/");
  s.spt_host = std::make_unique<SessionSptHost>(*s.session, warn);
  // Each secret goes as a reader to the one object that uses it; none is read here.
  if (!start_session(*s.session, error, s.settings.secret(Secret::cryptkey),
                     [&s, &ini_folder](Session& session) {
                       session.oSpt = std::make_shared<spthelper>(
                           *s.spt_host, s.db, session.g_setpath, s.settings, ini_folder);
                     }))
    return false;
  UpdateServer& update = s.session->oGlobal->update_server;
  update.host = s.settings.update_host;
  update.user = s.settings.update_user;
  update.password = s.settings.secret(Secret::update_password);
  return true;
}

}  // namespace orx
