/*
 * Runs SQL for the suite either on the local tables, through Database, or on a PostgreSQL server,
 * through a named Qt ODBC connection; the constructor picks the mode from orx.ini. In server mode
 * connect has to succeed before execute, which checks the handle and refuses the statement
 * otherwise. Results end up as work tables in a data session, and loadview uses execute the same
 * way to fetch a stored query. Errors go through fail and errorhandler, which masks the password,
 * to the host's error trap; callers see only a return value or nconnection.
 */
#include "classes/spt/spthelper.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <exception>

#include "classes/spt/installation_settings.h"
#include "classes/spt/orx_ini.h"
#include "classes/spt/server_worktable.h"
#include "classes/util/translate.h"
#include "core/datasession.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "db/padded_match.h"

namespace orx {

namespace {

const QString masked_password = QStringLiteral("********");
// Shared by every spthelper in the process. It is incremented before use, so handles start at 1
// and never collide with the 0 and -1 that nconnection uses for "none" and "failed".
std::atomic<int> last_handle{0};

QString with_folder_separator(const QString& folder) {
  if (folder.endsWith('\\') || folder.endsWith('/')) return folder;
#ifdef Q_OS_WIN
  return folder + '\\';
#else
  return folder + '/';
#endif
}

// An ODBC attribute value that holds a separator or edge blanks must be braced, or the rest of
// the connection text would be read as further attributes.
QString odbc_value(const QString& v) {
  if (!v.contains(';') && !v.contains('{') && !v.contains('}') && v.trimmed() == v) return v;
  QString braced = v;
  // A single closing brace would end the braced value, so it is doubled: a}b;c becomes {a}}b;c}.
  braced.replace('}', "}}");
  return '{' + braced + '}';
}

// The password is appended exactly as given, unlike the other values: connection_text braces it
// first, while connect passes the mask to get a text fit for error reports.
QString odbc_connection_text(const QString& server, int port, const QString& database,
                             const QString& user, const QString& password, const QString& sslmode) {
  // libpq's default, prefer, goes without saying.
  const QString tls =
      sslmode.isEmpty() || sslmode == "prefer" ? QString() : ";SSLmode=" + odbc_value(sslmode);
  return "Driver={PostgreSQL ANSI};Server=" + odbc_value(server) +
         ";Port=" + QString::number(port) + ";Database=" + odbc_value(database) +
         ";Uid=" + odbc_value(user) + tls + ";Pwd=" + password;
}

}  // namespace

// With an orx.ini the server settings are loaded in local mode too, and cserver keeps the folder
// as written while g_setpath gets the closing separator. Without one, cserver stays empty and the
// default folder is taken unchanged.
spthelper::spthelper(SptHost& host, Database& db, QString& g_setpath,
                     const InstallationSettings& settings, const QString& working_folder)
    : host_(host), db_(db) {
  const OrxIni ini = read_orx_ini(QDir(working_folder).filePath("orx.ini"));
  if (ini.found) {
    cserver = ini.server;
    cuser = settings.sql_user;
    password_ = settings.secret(Secret::sql_password);
    sql_port_ = settings.sql_port;
    sql_database_ = settings.sql_database;
    sslmode_ = settings.sql_sslmode;
    lpostgresql = ini.server_mode();
    if (!lpostgresql) {
      g_setpath = with_folder_separator(cserver);
      host_.set_table_path(g_setpath);
    }
  } else {
    host_.warning("INI file not found.  Using default");
    g_setpath = settings.default_data_folder;
    host_.set_table_path(g_setpath);
    lpostgresql = false;
  }
}

// Qt keeps connections in a process-wide registry, so an open one would outlive this object.
spthelper::~spthelper() { disconnect(); }

QString spthelper::connection_text(const QString& password) const {
  return odbc_connection_text(cserver, sql_port_, sql_database_, cuser, odbc_value(password),
                              sslmode_);
}

QString spthelper::scrub(QString text) const {
  // Replacing an empty string would insert the mask around every character. Outside connect
  // cpassword is empty, so texts pass through unchanged.
  if (!cpassword.isEmpty()) text.replace(cpassword, masked_password);
  return text;
}

void spthelper::errorhandler(const SptError& error) {
  host_.errortrap(error.number, scrub(error.message), scrub(error.line), error.procedure,
                  error.lineno, QStringLiteral("sptHelper"));
}

// The default for where is evaluated at the call, so the reported line number is that of the code
// calling fail, not of this function.
void spthelper::fail(int number, const QString& message, const QString& line,
                     const QString& procedure, std::source_location where) {
  errorhandler(SptError{number, message, line, procedure, int(where.line())});
}

QVariant spthelper::etoc(const QVariant& value) {
  try {
    QString error;
    // The literal follows the mode at the moment of the call, so it belongs only in a statement
    // that runs in that same mode.
    QVariant literal =
        etoc_literal(value, lpostgresql ? SptBackend::server : SptBackend::local, &error);
    if (!literal.isValid())
      fail(spt_numeric_overflow, error, QString("etoc of a %1 value").arg(value.typeName()),
           "etoc");
    return literal;
  } catch (const std::exception& e) {
    fail(spt_internal, QString::fromLocal8Bit(e.what()), "etoc", "etoc");
  } catch (...) {
    fail(spt_internal, orx::i("Unexpected error."), "etoc", "etoc");
  }
  return {};
}

void spthelper::connect() {
  if (!lpostgresql) {
    nconnection = 0;
    return;
  }
  // One object holds one connection; a second connect replaces the first.
  disconnect();
  // The same text as the real one but with the mask as password; it stands in for it in error
  // reports and in the link itself.
  const QString shown =
      odbc_connection_text(cserver, sql_port_, sql_database_, cuser, masked_password, sslmode_);
  // The password is read for this connection and overwritten on every way out; the errors are
  // reported while it is still known, so that they go out masked.
  struct Forget {
    // The guard is declared before the try block, so it is destroyed after the catch blocks too,
    // and their reports are still masked.
    QString& password;
    ~Forget() { wipe(password); }
  } forget{cpassword};
  try {
    cpassword = password_ ? password_() : QString();
    const int handle = ++last_handle;
    const QString name = QString("orxspt-%1").arg(handle);
    QString error;
    bool opened = false;
    {
      // The inner block destroys link before removeDatabase is called below; Qt requires that no
      // QSqlDatabase object still refers to a connection being removed.
      QSqlDatabase link = QSqlDatabase::addDatabase("QODBC", name);
      if (!link.isValid()) {
        error = "The ODBC driver of Qt (QODBC) is not available.";
      } else {
        QString text = connection_text(cpassword);
        // The QODBC driver takes a name containing "Driver=" as a complete connection string, not
        // as a data source name.
        link.setDatabaseName(text);
        link.setConnectOptions("SQL_ATTR_LOGIN_TIMEOUT=15");
        opened = link.open();
        if (!opened) error = link.lastError().text();
        link.setDatabaseName(shown);  // the open connection no longer needs the text
        // QString shares its buffer between copies, so this comes after the link has been given
        // another name; writing to a buffer still shared would change only a detached copy.
        wipe(text);
      }
    }
    if (!opened) {
      QSqlDatabase::removeDatabase(name);
      nconnection = -1;
      fail(spt_connectivity, error.isEmpty() ? orx::i("The connection failed.") : error, shown,
           "connect");
      return;
    }
    // Set only once the link is open. After a failed connect the name stays empty, so disconnect
    // does nothing and nconnection keeps its -1.
    odbc_name_ = name;
    nconnection = handle;
  } catch (const std::exception& e) {
    nconnection = -1;
    fail(spt_internal, QString::fromLocal8Bit(e.what()), shown, "connect");
  } catch (...) {
    nconnection = -1;
    fail(spt_internal, orx::i("Unexpected error."), shown, "connect");
  }
}

void spthelper::disconnect() {
  if (odbc_name_.isEmpty()) return;  // nothing open: nothing to close
  try {
    {
      // The false stops Qt from opening a closed connection just because it is looked up.
      QSqlDatabase link = QSqlDatabase::database(odbc_name_, false);
      if (link.isOpen()) link.close();
    }
    QSqlDatabase::removeDatabase(odbc_name_);
  } catch (...) {
    fail(spt_internal, orx::i("The connection could not be closed."), "disconnect", "disconnect");
  }
  // Cleared even when closing failed, so a later call, such as the destructor's, does not try the
  // same connection again.
  odbc_name_.clear();
  nconnection = 0;
}

// Errors are reported before Restore runs, so the error trap is called with the target session
// current and the timers still off.
int spthelper::execute(const QString& statement, const QString& cursor, DataSession* session,
                       const QVariant& flags, const QVariantList& params) {
  // The caller's session and running timers are restored on every path out.
  struct Restore {
    SptHost& host;
    DataSession* saved = nullptr;
    ~Restore() {
      // An exception leaving a destructor would end the program, so it is swallowed here.
      try {
        if (saved) host.set_current_session(*saved);
        host.alltimers(true);
      } catch (...) {
      }
    }
  };
  host_.alltimers(false);
  Restore restore{host_};
  try {
    restore.saved = &host_.current_session();
    DataSession& target = session ? *session : *restore.saved;
    host_.set_current_session(target);
    // The flags reach only the local branch; in server mode they are ignored.
    return lpostgresql ? execute_server(statement, cursor, target, params)
                       : execute_local(statement, cursor, target, flags, params);
  } catch (const std::exception& e) {
    fail(spt_internal, QString::fromLocal8Bit(e.what()), statement, "execute");
  } catch (...) {
    fail(spt_internal, orx::i("Unexpected error."), statement, "execute");
  }
  return -1;
}

int spthelper::execute_local(const QString& statement, const QString& cursor, DataSession& session,
                             const QVariant& flags, const QVariantList& params) {
  // Without a cursor name the statement runs for its effect alone: 0 means done with no work
  // table, and the flags are not looked at.
  if (cursor.isEmpty()) {
    if (db_.exec(statement, params) < 0) {
      fail(spt_local_sql, db_.last_error(), statement, "execute");
      return -1;
    }
    return 0;
  }
  // The work tables are always changeable copies without a filter, which is what READWRITE
  // and NOFILTER ask for; other words are errors, as they were in the query language.
  if (flags.typeId() == QMetaType::QString) {
    // Checked before the query runs: "readwrite NoFilter" passes, while "READWRITE X" reports
    // error 36 and selects nothing.
    for (const QString& word : flags.toString().split(' ', Qt::SkipEmptyParts)) {
      if (word.compare("READWRITE", Qt::CaseInsensitive) != 0 &&
          word.compare("NOFILTER", Qt::CaseInsensitive) != 0) {
        fail(spt_bad_flags, orx::i("Command contains unrecognized phrase/keyword: %1").arg(word),
             statement + " INTO CURSOR " + cursor + " " + flags.toString(), "execute");
        return -1;
      }
    }
  }
  auto table = db_.select(statement, params, cursor);
  if (!table) {
    fail(spt_local_sql, db_.last_error(), statement, "execute");
    return -1;
  }
  session.put(std::move(table));
  return session.has(cursor) ? 1 : 0;
}

int spthelper::execute_server(const QString& statement, const QString& cursor, DataSession& session,
                              const QVariantList& params) {
  if (nconnection <= 0 || odbc_name_.isEmpty()) {
    fail(spt_invalid_handle, orx::i("Connection handle is invalid."), statement, "execute");
    return -1;
  }
  // Without a name the result set goes where the pass-through call has always put it.
  const QString name = cursor.isEmpty() ? QStringLiteral("SQLRESULT") : cursor;
  // Declared outside the block so that the rows survive the query, which is finished before any
  // error is reported or the session changes.
  std::shared_ptr<WorkTable> table;
  QString error;
  bool ok = false;
  {
    QSqlQuery q(QSqlDatabase::database(odbc_name_, false));
    // Has to be set before the statement is executed. The rows are read once, from first to last,
    // so Qt need not cache them for moving back.
    q.setForwardOnly(true);
    if (params.isEmpty()) {
      ok = q.exec(statement);
    } else if ((ok = q.prepare(statement))) {
      // Positions count from 0, so params[0] fills the first ? in the statement.
      for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
      ok = q.exec();
    }
    if (!ok)
      error = q.lastError().text();
    else if (q.isSelect())
      table = server_worktable(q, name);
  }
  if (!ok) {
    fail(spt_connectivity, error.isEmpty() ? orx::i("The statement failed.") : error, statement,
         "execute");
    return -1;
  }
  // A statement without a result set, such as an UPDATE, leaves table null: the session is
  // untouched and the result is still 1.
  if (table) session.put(std::move(table));
  return 1;
}

QString spthelper::loadview(const QString& name) {
  try {
    const QString key = trim_blanks(name);
    if (key.isEmpty()) return {};  // an empty name names no view
    DataSession& here = host_.current_session();
    // The server compares whole texts; the local tables compare the stored name, padded to its
    // width, over the given name's length.
    const SqlCondition local = padded_match("viewname", "viewdef", "viewname", key);
    const int found = lpostgresql ? execute("SELECT * FROM viewdef WHERE rtrim(viewname) = ?",
                                            "cViewdef", &here, {}, {key})
                                  : execute("SELECT * FROM viewdef WHERE " + local.sql, "cViewdef",
                                            &here, {}, local.params);
    // An error has already been reported by execute, so it ends here like a view that was not
    // found. The cViewdef table stays in the current session.
    if (found <= 0) return {};
    const auto view = here.table("cViewdef");
    if (!view) return {};
    view->go_top();
    if (view->eof()) return {};
    const QString psql = to_text(view->field("view_PSQL"));
    // A server query that is blank falls through to the local text, so a view without its own
    // PostgreSQL version still works in server mode.
    if (lpostgresql && !alltrim(psql).isEmpty()) return psql;
    return to_text(view->field("view_local"));
  } catch (const std::exception& e) {
    fail(spt_internal, QString::fromLocal8Bit(e.what()), name, "loadview");
  } catch (...) {
    fail(spt_internal, orx::i("Unexpected error."), name, "loadview");
  }
  return {};
}

}  // namespace orx
