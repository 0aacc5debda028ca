#include "db/database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include "db/database_private.h"
#include "db/dialect.h"
#include "db/server_watch.h"

namespace orx {

using namespace detail;

namespace {

// The network file systems a clinic's shared folder may be on, by statfs's magic numbers.
QString network_file_system_of(const QString& folder) {
#ifdef __linux__
  struct statfs info {};
  // A folder that cannot be examined gives the same empty answer as a local disk, so
  // prepare_connection() then chooses the write-ahead log.
  if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) return {};
  // The type of f_type differs between platforms and may be signed; the cast lets it be compared
  // with the unsigned constants below.
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:
      return "NFS";
    case 0x517BUL:
    case 0xFF534D42UL:
    case 0xFE534D42UL:
      return "SMB/CIFS";
    case 0x564CUL:
      return "NCP";
    case 0x5346414FUL:
      return "AFS";
    case 0x73757245UL:
      return "Coda";
    case 0x01021997UL:
      return "9P";
    case 0x00C36400UL:
      return "Ceph";
    case 0x65735546UL:
      return "FUSE (sshfs and the like)";
    default:
      return {};
  }
#else
  Q_UNUSED(folder);
  return {};
#endif
}

// Our copy of a password: overwritten when no other text shares it.
void wipe_text(QString& s) {
  if (!s.isEmpty() && s.isDetached()) std::fill(s.begin(), s.end(), QChar(u' '));
  s.clear();
}

// libpq's TLS settings as connection options; a value libpq does not know is an error, never
// a silent fall back to less protection.
QString tls_options(const ServerLogin& login, QString* error) {
  static const QStringList modes = {"disable", "allow",     "prefer",
                                    "require", "verify-ca", "verify-full"};
  QString options;
  if (!login.sslmode.isEmpty()) {
    if (!modes.contains(login.sslmode)) {
      *error = QString("The SQL server setting sslmode \"%1\" is not one of %2.")
                   .arg(login.sslmode, modes.join(", "));
      return {};
    }
    options += ";sslmode=" + login.sslmode;
  }
  if (!login.sslrootcert.isEmpty()) {
    // Qt splits the options at ';' and libpq reads quotes and backslashes.
    if (login.sslrootcert.contains(';') || login.sslrootcert.contains('\'') ||
        login.sslrootcert.contains('\\')) {
      *error =
          "The SQL server setting sslrootcert names a file with ; ' or \\ in its path; "
          "move the certificate to a plain path.";
      return {};
    }
    options += ";sslrootcert='" + login.sslrootcert + "'";
  }
  return options;
}

}  // namespace

Database::Database()
    : connection_name_("orxdb-" + QUuid::createUuid().toString(QUuid::Id128)),
      dialect_(&sqlite_dialect()),
      watch_(std::make_unique<ServerWatch>()) {}

Database::~Database() { close(); }

Database::ServerCall::ServerCall(const Database& db)
    : watch_(db.server_ ? db.watch_.get() : nullptr) {
  if (watch_) watch_->begin_call();
}

Database::ServerCall::~ServerCall() {
  if (watch_) watch_->end_call();
}

void Database::watch_connection() {
  const QVariant handle = connection().driver()->handle();
  // The type is named after libpq's struct behind the PGconn typedef.
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return;
  const int socket = PQsocket(*static_cast<PGconn* const*>(handle.constData()));
  if (socket < 0) return;
  watch_->watch(
      {login_.host, login_.port, login_.database, login_.user, login_.sslmode, login_.sslrootcert},
      socket, login_.answer_timeout_ms);
}

// The false keeps Qt from opening a closed connection as a side effect of looking it up; is_open()
// and sqlite_handle() would otherwise change the state they ask about.
QSqlDatabase Database::connection() const {
  return QSqlDatabase::database(connection_name_, false);
}

bool Database::is_open() const { return connection().isOpen(); }

// The common start of both ways to open a file. It drops the previous connection and its error and
// sets the path, but opens and creates nothing; a missing folder is an error and is not made.
bool Database::start_open(const QString& folder) {
  close();
  error_.clear();
  folder_ = folder;
  file_ = QDir(folder).filePath("orxdb.db");
  if (QFileInfo(folder).isDir()) return true;
  error_ = QString("The data folder %1 does not exist.").arg(folder);
  return false;
}

bool Database::open(const QString& folder) {
  if (!start_open(folder)) return false;
  // An empty file is no database. SQLite would make it an empty clinic; that is right only
  // for the file this open creates, not for one found here (a failed copy, a damaged disk).
  const QFileInfo found(file_);
  // With a write-ahead log the content may still be in the -wal file while the main file has 0
  // bytes. Only an empty file without a non-empty log beside it is refused.
  const QFileInfo wal(file_ + "-wal");
  if (found.exists() && found.size() == 0 && !(wal.exists() && wal.size() > 0)) {
    error_ = QString(
                 "%1 is an empty file, not a practice database. If the clinic's database "
                 "belongs here, restore it from a backup; if this is a new installation, "
                 "delete the empty file and start again.")
                 .arg(QDir::toNativeSeparators(file_));
    return false;
  }
  bool opened = false;
  {
    // The handle lives in this inner block because close() removes the connection by name, and Qt
    // requires that no QSqlDatabase copy of it is left by then.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_name_);
    if (const Dialect* d = dialect_of_driver(db.driverName())) dialect_ = d;
    db.setDatabaseName(file_);
    opened = db.open();
    if (!opened) error_ = QString("Cannot open %1: %2").arg(file_, db.lastError().text());
  }
  if (!opened) {
    const QString e = error_;
    close();
    error_ = e;
    return false;
  }
  // Both steps run before finish_open() is entered, and the schema is looked at only if the
  // connection could be prepared.
  return finish_open(prepare_connection() && ensure_schema());
}

bool Database::open_read_only(const QString& folder) {
  if (!start_open(folder)) return false;
  if (!QFileInfo(file_).isFile()) {
    error_ = QString("There is no practice database in %1 (no orxdb.db).").arg(folder);
    return false;
  }
  int code = 0;  // SQLite's primary result code of the last failure
  auto attempt = [this, &code](bool immutable) {
    bool opened = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_name_);
      if (const Dialect* d = dialect_of_driver(db.driverName())) dialect_ = d;
      if (immutable) {
        db.setDatabaseName(QUrl::fromLocalFile(file_).toString(QUrl::FullyEncoded) +
                           "?immutable=1");
        db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
      } else {
        db.setDatabaseName(file_);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY");
      }
      opened = db.open();
      if (!opened) {
        error_ = QString("Cannot open %1: %2").arg(file_, db.lastError().text());
        code = db.lastError().nativeErrorCode().toInt() & 0xff;
      }
    }
    if (opened) {
      QSqlQuery q(connection());
      // Reading the header tells a foreign file apart; the journal mode is left as the file has
      // it.
      opened = q.exec("SELECT count(*) FROM sqlite_master");
      if (!opened) {
        error_ = QString("Cannot open %1: %2").arg(file_, q.lastError().databaseText());
        code = q.lastError().nativeErrorCode().toInt() & 0xff;
      }
    }
    if (!opened) close();
    return opened;
  };
  bool opened = attempt(false);
  // The write-ahead log's shared-memory file cannot be made (a read-only medium, a full disk):
  // no one can be writing, so the file is read as it is, unless a log or journal has changes
  // that such a read would miss. A busy file is never read this way.
  const bool no_shared_memory = code == SQLITE_CANTOPEN || code == SQLITE_READONLY ||
                                code == SQLITE_IOERR || code == SQLITE_FULL ||
                                code == SQLITE_PROTOCOL;
  if (!opened && (no_shared_memory || !QFileInfo(folder_).isWritable())) {
    const QFileInfo log(file_ + "-wal");
    if ((log.exists() && log.size() > 0) || QFileInfo::exists(file_ + "-journal")) {
      error_ =
          QString(
              "Cannot open %1: it cannot be read where it is, and %2 holds changes not "
              "yet in the database; open it once where it can be written.")
              .arg(file_, log.exists() ? log.fileName() : QFileInfo(file_).fileName() + "-journal");
    } else {
      const QString first = error_;
      start_open(folder_);
      opened = attempt(true);
      if (!opened) error_ = first;
    }
  }
  if (!opened) {
    const QString e = error_;
    close();
    error_ = e;
    return false;
  }
  if (register_functions()) return true;
  const QString e = error_;
  close();
  error_ = e;
  return false;
}

bool Database::open_server(const ServerLogin& login) {
  close();
  error_.clear();
  folder_.clear();
  login_ = login;
  server_ = true;
  file_ = QString("%1 on %2:%3").arg(login.database, login.host).arg(login.port);
  bool opened = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection_name_);
    if (!db.isValid()) {
      error_ = "Qt's PostgreSQL driver (QPSQL) is not installed.";
    } else {
      if (const Dialect* d = dialect_of_driver(db.driverName())) dialect_ = d;
      db.setHostName(login.host);
      db.setPort(login.port);
      db.setDatabaseName(login.database);
      db.setUserName(login.user);
      // Keep-alives and a send timeout tell a server machine gone from the network; the watch
      // one whose processes stopped. Connecting takes half the watch's limit at most.
      QString options =
          QString("connect_timeout=%1").arg(ServerWatch::connect_seconds(login.answer_timeout_ms)) +
          ";application_name=orx-icd10;keepalives=1;keepalives_idle=30;"
          "keepalives_interval=10;keepalives_count=3;tcp_user_timeout=60000";
      if (const QString tls = tls_options(login, &error_); error_.isEmpty()) options += tls;
      db.setConnectOptions(options);
      QString password = login.password ? login.password() : QString();
      // Qt gets a separate copy: a shared text could not be wiped here.
      db.setPassword(QString(password.constData(), password.size()));
      wipe_text(password);
      opened = error_.isEmpty() && db.open();
      // Otherwise Qt stores the password for the connection's life; once open it is not needed.
      db.setPassword(QString());
      if (!opened && error_.isEmpty())
        error_ = QString("Cannot open %1: %2").arg(file_, db.lastError().databaseText());
    }
  }
  if (!opened) {
    const QString e = error_;
    close();
    error_ = e;
    return false;
  }
  watch_connection();
  const ServerCall call(*this);
  return finish_open(prepare_server_connection() &&
                     (login.read_only
                          ? exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY") >= 0
                          : ensure_schema()));
}

// Opens a second connection to the same place. The other object must not have been closed if it
// was on a server, because close() clears the flag that picks the branch here; the folder of a
// file survives it.
bool Database::open_like(const Database& other) {
  return other.server_ ? open_server(other.login_) : open(other.folder_);
}

// Takes the result of the preparing steps. Those run some queries without an EndWait guard, so a
// wait they announced is ended here, on success and on failure. On failure the connection is
// closed and the message kept for the caller.
bool Database::finish_open(bool ready) {
  end_wait();
  if (!ready) {
    const QString e = error_;
    close();
    error_ = e;
    return false;
  }
  return true;
}

bool Database::has_table(const QString& name) const {
  const ServerCall call(*this);
  const QSqlDatabase db = connection();
  const QStringList all = db.tables(QSql::AllTables);
  for (const QString& t : all)
    if (t.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void Database::close() {
  watch_->forget();
  cut_ = false;
  prepared_.clear();
  if (QSqlDatabase::contains(connection_name_)) {
    {
      QSqlDatabase db = QSqlDatabase::database(connection_name_, false);
      if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_name_);
  }
  depth_ = 0;
  rollback_only_ = false;
  server_ = false;
  network_fs_.clear();
  dialect_ = &sqlite_dialect();
  caches_.clear();
  assigned_keys_.clear();
}

namespace detail {

sqlite3* sqlite_handle(const QSqlDatabase& db) {
  const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.constData());
}

}  // namespace detail

bool Database::prepare_connection() {
  install_busy_handler();
  QSqlQuery q(connection());
  // Reading the header first tells a foreign or locked file apart before anything is written.
  if (!q.exec("SELECT count(*) FROM sqlite_master")) {
    error_ = QString("Cannot open %1: %2").arg(file_, q.lastError().databaseText());
    return false;
  }
  network_fs_ = probe_ ? probe_(folder_) : network_file_system_of(folder_);
  const char* journal =
      network_fs_.isEmpty() ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
  // Worker threads sort a large result or index in parts side by side (the work list of a
  // large clinic, its index); the rest of a statement still runs on the caller's thread.
  for (const char* pragma :
       {journal, "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=OFF", "PRAGMA threads=4"}) {
    if (!q.exec(pragma)) {
      error_ = QString("Cannot open %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
  }
  // SQLite refuses to replace a function while a statement of the connection is under way.
  q.finish();
  return register_functions();
}

bool Database::prepare_server_connection() {
  QSqlDatabase db = connection();
  // numeric results (sums, averages) as numbers, as SQLite gives them.
  db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  QSqlQuery q(db);
  return server_settings(q);
}

bool Database::server_settings(QSqlQuery& q) {
  // Dates come back as YYYY-MM-DD in texts; a row lock is waited for a notice delay at a time
  // (execute_waiting tries again up to the lock limit); no statement runs without end; the
  // server's notices about objects that exist are not news.
  for (const QString& sql :
       {QString("SET DateStyle = ISO, YMD"), QString("SET client_min_messages = warning"),
        QString("SET lock_timeout = %1")
            .arg(std::max(1, std::min(lock_notice_ms_, lock_timeout_ms_))),
        QString("SET statement_timeout = %1").arg(statement_timeout_ms_)}) {
    if (!q.exec(sql)) {
      error_ = QString("Cannot open %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
  }
  return true;
}

void Database::set_statement_timeout(int timeout_ms) {
  statement_timeout_ms_ = std::max(0, timeout_ms);
  if (server_ && is_open()) {
    const ServerCall call(*this);
    QSqlQuery q(connection());
    q.exec(QString("SET statement_timeout = %1").arg(statement_timeout_ms_));
  }
}

bool Database::register_functions() {
  if (dialect_->register_functions(connection())) return true;
  error_ = QString(
               "Cannot open %1: the functions this program's statements use could not be "
               "added to the connection.")
               .arg(file_);
  return false;
}

bool Database::reconnect() {
  const ServerCall call(*this);
  prepared_.clear();
  caches_.clear();
  watch_->forget();
  QSqlDatabase db = connection();
  db.close();
  QString password = login_.password ? login_.password() : QString();
  db.setPassword(QString(password.constData(), password.size()));
  wipe_text(password);
  const bool opened = db.open();
  db.setPassword(QString());
  if (!opened) return false;
  watch_connection();
  QSqlQuery q(db);
  if (!server_settings(q) ||
      (login_.read_only && !q.exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")))
    return false;
  lost_ = false;
  cut_ = false;
  rollback_only_ = false;
  return true;
}

void Database::report(const QString& where, const QString& message) {
  // Stored before the trap is called, so the trap can already read it from the object.
  error_ = message;
  if (trap_) trap_(where, message);
}

}  // namespace orx
