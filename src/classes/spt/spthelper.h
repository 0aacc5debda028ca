#pragma once
// The link to the back end that holds the practice data: the local tables of orxdb, or a
// PostgreSQL server reached through ODBC. Every operation catches the errors it causes and hands
// them to the suite's error trap.
#include <QString>
#include <QVariant>
#include <source_location>

#include "classes/spt/etoc.h"
#include "classes/spt/spt_host.h"
#include "classes/util/secret_memory.h"

namespace orx {

class Database;
class DataSession;
struct InstallationSettings;

// An error as the error trap receives it; the reporting object is always "sptHelper".
struct SptError {
  int number = 0;
  QString message;
  QString line;       // the failing statement or step
  QString procedure;  // etoc, connect, execute, loadview, disconnect
  int lineno = 0;
};

// Error numbers of the link.
enum SptErrorNumber {
  spt_numeric_overflow = 39,
  spt_bad_flags = 36,
  spt_invalid_handle = 1466,
  spt_connectivity = 1526,
  spt_local_sql = 1800,
  spt_internal = 2000,
};

class spthelper {
 public:
  // Reads orx.ini from working_folder and chooses the mode; in local mode (and when the file is
  // missing) sets g_setpath and the table search path. The server's password is not read here
  // but by connect.
  spthelper(SptHost& host, Database& db, QString& g_setpath, const InstallationSettings& settings,
            const QString& working_folder);
  ~spthelper();
  spthelper(const spthelper&) = delete;
  spthelper& operator=(const spthelper&) = delete;

  bool lpostgresql = false;  // server mode
  int nconnection = 0;       // positive when open, 0 in local mode, negative when connect failed
  QString cserver;           // server name (server mode) or data folder (local mode)
  QString cuser;
  QString cpassword;  // set only while connect opens the connection

  // The value as a literal of the current back end; invalid (null) after an error.
  QVariant etoc(const QVariant& value);
  // Opens the server connection (server mode); sets nconnection. Shows nothing. Reads the
  // installation's password for it and overwrites it again once the connection is made.
  void connect();
  // Runs a statement into the work table `cursor` of `session` (the current session when null).
  // 1 or more when done, 0 when no work table was left (local mode), -1 after an error. The
  // caller's data session and the schedule timers are back afterwards, whatever happened.
  // params are bound to the statement's ? markers.
  int execute(const QString& statement, const QString& cursor = {}, DataSession* session = nullptr,
              const QVariant& flags = {}, const QVariantList& params = {});
  // The stored query of a view for the current back end; empty when there is none.
  QString loadview(const QString& name);
  void disconnect();
  void errorhandler(const SptError& error);

  // The connection text for the server with this password (never shown).
  QString connection_text(const QString& password) const;

 private:
  int execute_local(const QString& statement, const QString& cursor, DataSession& session,
                    const QVariant& flags, const QVariantList& params);
  int execute_server(const QString& statement, const QString& cursor, DataSession& session,
                     const QVariantList& params);
  void fail(int number, const QString& message, const QString& line, const QString& procedure,
            std::source_location where = std::source_location::current());
  QString scrub(QString text) const;  // the password masked

  SptHost& host_;
  Database& db_;
  SecretReader password_;
  int sql_port_ = 5432;
  QString sql_database_ = QStringLiteral("orxdb");
  QString sslmode_;
  QString odbc_name_;  // the Qt connection behind nconnection; empty when none is open
};

}  // namespace orx
