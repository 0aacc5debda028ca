/*
 * Tells a server location from a folder by its shape.
 */
#include "support/server_location.h"

#include <QStringList>

namespace orx::test {

bool open_location(Database& db, const QString& location) {
  const QStringList server = location.split(':');
  if (server.size() != 5 || server[0] != "server") return db.open(location);
  ServerLogin login;
  login.host = server[1];
  login.port = server[2].toInt();
  login.database = server[3];
  login.user = server[4];
  login.password = [] { return qEnvironmentVariable("ORX_HOLDER_PASSWORD"); };
  return db.open_server(login);
}

}  // namespace orx::test
