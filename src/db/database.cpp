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
#include <QSqlRecord>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <set>

#include "core/value.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/server_values.h"
#include "db/server_watch.h"
#include "db/sqlite_select.h"

namespace orx {

namespace {

// The network file systems a clinic's shared folder may be on, by statfs's magic numbers.
QString network_file_system_of(const QString& folder) {
#ifdef __linux__
  struct statfs info {};
  if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) return {};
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

// The server quotes the statement it failed on ("LINE 1: UPDATE ...", then a line with a caret
// under the spot): that is for developers too.
QString without_statement(const QString& text) {
  QStringList kept;
  bool caret_next = false;
  for (const QString& line : text.split('\n')) {
    if (caret_next && line.trimmed() == "^") {
      caret_next = false;
      continue;
    }
    caret_next = line.startsWith("LINE ") || line.startsWith("QUERY:");
    if (!caret_next) kept << line;
  }
  return kept.join('\n');
}

// A failed statement as the user reads it: the database's own words, "disk full" when it is;
// the statement itself only for a developer who asks (ORX_DEBUG_SQL=1).
QString statement_error(const QSqlError& e, const QString& sql) {
  QString text = without_statement(e.databaseText());
  // SQLite's code, or the server's SQLSTATE for a full disk.
  if (e.nativeErrorCode() == QString::number(SQLITE_FULL) || e.nativeErrorCode() == "53100")
    text = "disk full (" + text + ")";
  if (qEnvironmentVariableIntValue("ORX_DEBUG_SQL") == 1) text += " [" + sql + "]";
  return text;
}

// The same of a read through SQLite's own interface.
QString read_error(const SqliteRows& read, const QString& sql) {
  QString text = read.error;
  if ((read.error_code & 0xff) == SQLITE_FULL) text = "disk full (" + text + ")";
  if (qEnvironmentVariableIntValue("ORX_DEBUG_SQL") == 1) text += " [" + sql + "]";
  return text;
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

QSqlDatabase Database::connection() const {
  return QSqlDatabase::database(connection_name_, false);
}

bool Database::is_open() const { return connection().isOpen(); }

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
  // no one can be writing, so the file is read as it stands, unless a log or journal holds
  // changes that reading it so would miss. A busy file is never read so.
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
  register_functions();
  return true;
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
      // Qt gets a copy of its own: a shared text could not be wiped here.
      db.setPassword(QString(password.constData(), password.size()));
      wipe_text(password);
      opened = error_.isEmpty() && db.open();
      // The driver keeps what it was given; the open connection needs it no more.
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

bool Database::open_like(const Database& other) {
  return other.server_ ? open_server(other.login_) : open(other.folder_);
}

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

namespace {
sqlite3* sqlite_handle(const QSqlDatabase& db) {
  const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.constData());
}
}  // namespace

void Database::set_lock_wait(int timeout_ms, int notice_after_ms) {
  lock_timeout_ms_ = std::max(0, timeout_ms);
  lock_notice_ms_ = std::max(0, notice_after_ms);
  if (server_ && is_open()) {
    const ServerCall call(*this);
    QSqlQuery q(connection());
    q.exec(QString("SET lock_timeout = %1")
               .arg(std::max(1, std::min(lock_notice_ms_, lock_timeout_ms_))));
  }
}

// Our own busy handler in place of SQLite's timeout, so that a long wait can be told.
int Database::on_busy(void* self, int count) {
  auto* d = static_cast<Database*>(self);
  if (count == 0) d->wait_clock_.start();
  const qint64 waited = d->wait_clock_.elapsed();
  if (waited >= d->lock_timeout_ms_) return 0;
  const bool first = !d->wait_announced_;
  if (d->notice_ && !d->in_notice_ && (!first || waited >= d->lock_notice_ms_)) {
    d->wait_announced_ = true;
    d->in_notice_ = true;
    d->notice_(first ? LockWait::started : LockWait::waiting);
    d->in_notice_ = false;
  }
  sqlite3_sleep(int(std::min<qint64>(50, d->lock_timeout_ms_ - waited)));
  return 1;
}

void Database::install_busy_handler() {
  if (sqlite3* handle = sqlite_handle(connection())) sqlite3_busy_handler(handle, &on_busy, this);
}

void Database::end_wait() {
  if (!wait_announced_) return;
  wait_announced_ = false;
  if (notice_) notice_(LockWait::ended);
}

bool Database::usable(const char* where) {
  if (!in_notice_) return true;
  // SQLite's busy handler must not use its own connection; say so without the error trap,
  // which may open a window.
  error_ = QString("%1: %2 while waiting for another workstation").arg(file_, where);
  return false;
}

struct Database::EndWait {
  Database& db;
  ~EndWait() { db.end_wait(); }
};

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
  for (const char* pragma : {journal, "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=OFF"}) {
    if (!q.exec(pragma)) {
      error_ = QString("Cannot open %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
  }
  register_functions();
  return true;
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

void Database::register_functions() { dialect_->register_functions(connection()); }

bool Database::ensure_schema() {
  QList<SchemaStep> steps;
  std::set<QString> assigned;
  if (!plan_schema(&steps, &assigned)) return false;
  if (!steps.isEmpty()) {
    // Something is missing: take the write lock, then look again, as another workstation may
    // have added it meanwhile.
    Transaction tx(*this);
    if (!tx.ok()) return false;
    if (const QString lock = dialect_->schema_lock(); !lock.isEmpty() && exec(lock) < 0)
      return false;
    steps.clear();
    assigned.clear();
    if (!plan_schema(&steps, &assigned)) return false;
    for (const SchemaStep& step : steps)
      if (exec(step.sql, step.params) < 0) return false;
    if (!tx.commit()) return false;
  }
  assigned_keys_ = std::move(assigned);
  return true;
}

bool Database::plan_schema(QList<SchemaStep>* steps, std::set<QString>* assigned) {
  if (server_) return plan_server_schema(steps, assigned);
  std::set<QString> existing;
  {
    QSqlQuery q(connection());
    if (!q.exec("SELECT upper(name) FROM sqlite_master WHERE type IN ('table','view')")) {
      error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
    while (q.next()) existing.insert(q.value(0).toString());
  }
  for (const TableDef& t : practice_tables()) {
    if (!existing.count(t.name.toUpper()))
      *steps << SchemaStep{dialect_->create_table(t), {}};
    else if (!plan_table(t, steps, assigned))
      return false;
  }
  for (const ViewDef& v : practice_views())
    if (!existing.count(v.name.toUpper())) *steps << SchemaStep{dialect_->create_view(v), {}};
  std::set<QString> indexes_and_triggers;
  {
    QSqlQuery q(connection());
    if (!q.exec("SELECT upper(name) FROM sqlite_master WHERE type IN ('index','trigger')")) {
      error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
    while (q.next()) indexes_and_triggers.insert(q.value(0).toString());
  }
  for (const IndexDef& i : practice_indexes())
    if (!indexes_and_triggers.count(i.name.toUpper()))
      *steps << SchemaStep{dialect_->create_index(i), {}};
  for (const QString& table : versioned_tables()) {
    bool made = true;
    for (const QString& name : dialect_->change_counter_names(table))
      made = made && indexes_and_triggers.count(name.toUpper());
    if (!made)
      for (const QString& sql : dialect_->count_changes(table)) *steps << SchemaStep{sql, {}};
  }
  return true;
}

bool Database::plan_server_schema(QList<SchemaStep>* steps, std::set<QString>* assigned) {
  auto names = [this](const QString& sql, std::set<QString>* out) {
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
      error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
    while (q.next()) out->insert(q.value(0).toString().toUpper());
    return true;
  };
  std::set<QString> existing, others;
  if (!names("SELECT upper(table_name) FROM information_schema.tables "
             "WHERE table_schema = current_schema()",
             &existing) ||
      !names("SELECT upper(indexname) FROM pg_indexes WHERE schemaname = current_schema() "
             "UNION SELECT upper(tgname) FROM pg_trigger WHERE NOT tgisinternal "
             "UNION SELECT upper(proname) FROM pg_proc "
             "WHERE pronamespace = current_schema()::regnamespace",
             &others))
    return false;
  // Columns, and whether an insert assigns the key: an identity or a default (a sequence).
  struct ColumnInfo {
    bool assigned;
  };
  std::map<QString, ColumnInfo> columns;  // TABLE.COLUMN
  {
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec("SELECT upper(table_name), upper(column_name), "
                "is_identity = 'YES' OR column_default IS NOT NULL "
                "FROM information_schema.columns WHERE table_schema = current_schema()")) {
      error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
    while (q.next())
      columns[q.value(0).toString() + "." + q.value(1).toString()] = {q.value(2).toBool()};
  }
  for (const TableDef& t : practice_tables()) {
    if (!existing.count(t.name.toUpper())) {
      *steps << SchemaStep{dialect_->create_table(t), {}};
      continue;
    }
    for (const FieldDef& f : t.fields)
      if (!columns.count(t.name.toUpper() + "." + f.name.toUpper()))
        *steps << SchemaStep{dialect_->add_column(t, f), {}};
    if (t.key.isEmpty() || !t.key_assigned) continue;
    const auto key = columns.find(t.name.toUpper() + "." + t.key.toUpper());
    if (key != columns.end() && key->second.assigned) continue;
    // A table made by another program: the program numbers its rows, above the highest key.
    assigned->insert(t.name.toUpper());
    const QString index = QString("orx_%1_%2").arg(t.name, t.key);
    if (!others.count(index.toUpper()))
      *steps << SchemaStep{
          QString("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (\"%3\")").arg(index, t.name, t.key),
          {}};
  }
  for (const ViewDef& v : practice_views())
    if (!existing.count(v.name.toUpper())) *steps << SchemaStep{dialect_->create_view(v), {}};
  for (const IndexDef& i : practice_indexes())
    if (!others.count(i.name.toUpper())) *steps << SchemaStep{dialect_->create_index(i), {}};
  for (const QString& table : versioned_tables()) {
    bool made = true;
    for (const QString& name : dialect_->change_counter_names(table))
      made = made && others.count(name.toUpper());
    if (!made)
      for (const QString& sql : dialect_->count_changes(table)) *steps << SchemaStep{sql, {}};
  }
  return true;
}

bool Database::plan_table(const TableDef& table, QList<SchemaStep>* steps,
                          std::set<QString>* assigned) {
  auto read_failed = [&](const QSqlQuery& q) {
    error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
    return false;
  };
  struct ColumnInfo {
    QString type;
    int pk = 0;
  };
  std::map<QString, ColumnInfo> columns;
  int pk_columns = 0;
  {
    QSqlQuery q(connection());
    if (!q.exec(QString("PRAGMA table_info(\"%1\")").arg(table.name))) return read_failed(q);
    while (q.next()) {
      columns[q.value(1).toString().toUpper()] = {q.value(2).toString().toUpper(),
                                                  q.value(5).toInt()};
      if (q.value(5).toInt() > 0) ++pk_columns;
    }
  }
  for (const FieldDef& f : table.fields)
    if (!columns.count(f.name.toUpper())) *steps << SchemaStep{dialect_->add_column(table, f), {}};
  if (table.key.isEmpty()) return true;

  // Only a lone INTEGER PRIMARY KEY is SQLite's own row number, which an insert assigns.
  const auto key = columns.find(table.key.toUpper());
  if (key != columns.end() && key->second.pk == 1 && pk_columns == 1 &&
      key->second.type == "INTEGER")
    return true;
  assigned->insert(table.name.toUpper());
  const QString t = QString("\"%1\"").arg(table.name), k = QString("\"%1\"").arg(table.key);

  // Every row gets a key: rows stored without one are numbered above the highest, in the
  // order they were stored.
  if (key == columns.end()) {
    *steps << SchemaStep{QString("UPDATE %1 SET %2 = rowid WHERE %2 IS NULL").arg(t, k), {}};
  } else {
    QSqlQuery q(connection());
    if (!q.exec(QString("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL), "
                        "COALESCE(MAX(%2), 0) FROM %1")
                    .arg(t, k)) ||
        !q.next())
      return read_failed(q);
    if (q.value(0).toBool())
      *steps << SchemaStep{QString("UPDATE %1 SET %2 = ? + rowid WHERE %2 IS NULL").arg(t, k),
                           {q.value(1).toLongLong()}};
  }

  // The next key and every look-up by key read an index on it.
  const QString index = QString("orx_%1_%2").arg(table.name, table.key);
  bool indexed = false;
  {
    QSqlQuery list(connection());
    if (!list.exec(QString("PRAGMA index_list(%1)").arg(t))) return read_failed(list);
    QStringList names;
    while (list.next()) names << list.value(1).toString();
    for (const QString& name : names) {
      QSqlQuery info(connection());
      if (!info.exec(QString("PRAGMA index_info(\"%1\")").arg(name))) return read_failed(info);
      if (name.compare(index, Qt::CaseInsensitive) == 0 ||
          (info.next() && info.value(0).toInt() == 0 &&
           info.value(2).toString().compare(table.key, Qt::CaseInsensitive) == 0))
        indexed = true;
    }
  }
  if (!indexed)
    *steps << SchemaStep{QString("CREATE INDEX IF NOT EXISTS \"%1\" ON %2 (%3)").arg(index, t, k),
                         {}};
  return true;
}

bool Database::assigns_keys(const QString& table) const {
  return assigned_keys_.count(table.toUpper()) > 0;
}

qint64 Database::next_key(const QString& table, const QString& key) {
  if (depth_ == 0) {
    report("next_key",
           QString("%1: a key of %2 is assigned only inside a transaction").arg(file_, table));
    return -1;
  }
  if (!lock_table(table)) return -1;
  const QVariant v =
      scalar(QString("SELECT COALESCE(MAX(\"%1\"), 0) + 1 FROM \"%2\"").arg(key, table));
  return v.isValid() ? v.toLongLong() : -1;
}

bool Database::lock_table(const QString& table) {
  if (depth_ == 0) {
    report("lock_table", QString("%1: %2 is locked only inside a transaction").arg(file_, table));
    return false;
  }
  const QString sql = dialect_->lock_table(table);
  return sql.isEmpty() || exec(sql) >= 0;
}

qint64 Database::change_stamp() const {
  if (server_) {
    // Every change of a table, committed or not, by any connection, writes the server's log
    // first; its insert position moves on with each (and with unrelated writes, which only
    // cost a cache a rebuild).
    const ServerCall call(*this);
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec("SELECT (pg_current_wal_insert_lsn() - '0/0'::pg_lsn)::bigint") || !q.next())
      return -1;
    return q.value(0).toLongLong();
  }
  sqlite3* handle = sqlite_handle(connection());
  if (!handle) return -1;
  // data_version moves on commits of other connections; total_changes on our own writes.
  QSqlQuery q(connection());
  qint64 version = 0;
  if (q.exec("PRAGMA data_version") && q.next()) version = q.value(0).toLongLong();
  return (version << 40) ^ sqlite3_total_changes64(handle);
}

namespace {
// The three values a table's stamp is made of, as columns of a select: its lowest and highest
// keys, and for a versioned table its change counter. A versioned table's counter moves with
// every change of a row, the key range alone with rows replaced; both together, so that a
// counter rolled back and moved on again by other changes is not taken for the state it had.
QString stamp_columns(const QString& table, const QString& key) {
  const bool versioned = versioned_tables().contains(table, Qt::CaseInsensitive);
  return QString(
             "COALESCE((SELECT MIN(\"%1\") FROM \"%2\"), 0), "
             "COALESCE((SELECT MAX(\"%1\") FROM \"%2\"), 0), %3")
      .arg(key, table,
           versioned ? QString("COALESCE((SELECT version FROM table_versions WHERE "
                               "table_name = '%1'), 0)")
                           .arg(table)
                     : QString("0"));
}

qint64 stamp_of(const QSqlQuery& q, int first) {
  return (q.value(first + 2).toLongLong() << 40) ^ (q.value(first).toLongLong() << 24) ^
         q.value(first + 1).toLongLong();
}

QString held_name(const QString& table, const QString& key) {
  return table.toLower() + "." + key.toLower();
}
}  // namespace

qint64 Database::table_stamp(const QString& table, const QString& key) {
  if (auto held = held_stamps_.find(held_name(table, key)); held != held_stamps_.end())
    return held->second;
  const QString sql = "SELECT " + stamp_columns(table, key);
  const ServerCall call(*this);
  // Asked before every use of a cache: kept prepared.
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, sql, {}, &ran, true);
  const bool read = ran && q.next();
  const qint64 stamp = read ? stamp_of(q, 0) : -1;
  q.finish();
  return stamp;
}

bool Database::hold_table_stamps(const QList<std::pair<QString, QString>>& tables) {
  held_stamps_.clear();
  if (tables.isEmpty()) return true;
  QStringList columns;
  for (const auto& [table, key] : tables) columns << stamp_columns(table, key);
  const ServerCall call(*this);
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, "SELECT " + columns.join(", "), {}, &ran, true);
  const bool read = ran && q.next();
  for (int i = 0; read && i < tables.size(); ++i)
    held_stamps_[held_name(tables[i].first, tables[i].second)] = stamp_of(q, 3 * i);
  q.finish();
  return read;
}

void Database::report(const QString& where, const QString& message) {
  error_ = message;
  if (trap_) trap_(where, message);
}

namespace {
// A bound logical or date in the back end's stored form; every other value as it is.
QVariant stored(const Dialect& d, const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return d.stored_logical(v.toBool());
    case QMetaType::QDate:
      return d.stored_date(v.toDate());
    case QMetaType::QDateTime:
      return d.stored_datetime(v.toDateTime());
    case QMetaType::QString:
      return v.isNull() ? v : QVariant(d.stored_text(v.toString()));
    default:
      return v;
  }
}

QVariantList stored(const Dialect& d, const QVariantList& params) {
  QVariantList out;
  out.reserve(params.size());
  for (const QVariant& v : params) out << stored(d, v);
  return out;
}

bool run(QSqlQuery& q, const QString& sql, const QVariantList& params, const Dialect& d) {
  // The server prepares only queries and row changes, not the schema's statements.
  if (params.isEmpty()) return q.exec(sql);
  if (!q.prepare(sql)) return false;
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, stored(d, params[i]));
  return q.exec();
}
}  // namespace

namespace {
// Work-table columns for a select's names: the hinted table's field of that name, else any
// table's, else untyped (inferred from the values).
QList<Column> typed_columns(const QStringList& names, const QString& table_hint,
                            QVector<bool>& inferred) {
  const TableDef* hint = table_hint.isEmpty() ? nullptr : find_table(table_hint);
  QList<Column> columns;
  inferred.clear();
  for (const QString& field : names) {
    const FieldDef* f = hint ? hint->field(field) : nullptr;
    if (!f)
      for (const TableDef& t : practice_tables())
        if ((f = t.field(field))) break;
    columns.push_back(f ? Column{field, f->type, f->width} : Column{field, FieldType::Text, 0});
    inferred.push_back(f == nullptr);
  }
  return columns;
}
}  // namespace

namespace {

constexpr const char* kLostText =
    "The connection to the server was lost; nothing of the last choice was stored.";
constexpr const char* kUnansweredText =
    "The server stopped answering and the connection to it was closed; the last choice may "
    "still be stored when the server goes on. Check it once the server answers again.";

// Statements that may wait for another workstation's row or table lock. A plain read never
// does on the server, nor a plain insert of new keys (a bulk load must not pay for a savepoint
// at each row).
bool may_wait(const QString& sql) {
  const QString s = sql.trimmed();
  for (const char* lead : {"UPDATE", "DELETE", "LOCK", "ALTER", "CREATE", "DROP"})
    if (s.startsWith(lead, Qt::CaseInsensitive)) return true;
  return s.contains(" FOR UPDATE", Qt::CaseInsensitive) ||
         s.contains("pg_advisory", Qt::CaseInsensitive) ||
         s.contains("ON CONFLICT", Qt::CaseInsensitive);
}

bool is_lock_timeout(const QSqlError& e) { return e.nativeErrorCode() == "55P03"; }

}  // namespace

QSqlQuery& Database::execute(QSqlQuery& local, const QString& sql, const QVariantList& params,
                             bool* ok, bool keep) {
  if (!server_) return execute_once(local, sql, params, ok, keep);
  const ServerCall call(*this);
  if (lost_ && (depth_ > 0 || !reconnect())) {
    cut_ = false;  // this statement never reached the server
    *ok = false;
    local = QSqlQuery(connection());
    return local;
  }
  QSqlQuery& q = may_wait(sql) ? execute_waiting(local, sql, params, ok, keep)
                               : execute_once(local, sql, params, ok, keep);
  if (!*ok) check_connection(q.lastError());
  return q;
}

QSqlQuery& Database::execute_waiting(QSqlQuery& local, const QString& sql,
                                     const QVariantList& params, bool* ok, bool keep) {
  const bool in_transaction = depth_ > 0;
  QSqlQuery mark(connection());
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (in_transaction && !mark.exec("SAVEPOINT orx_lock_wait")) {
      *ok = false;
      local = std::move(mark);
      return local;
    }
    QSqlQuery& q = execute_once(local, sql, params, ok, keep);
    if (*ok) {
      // A statement on the connection before a select's rows are read would discard them; its
      // savepoint then stays until the transaction ends, which costs nothing.
      if (in_transaction && !q.isSelect()) mark.exec("RELEASE SAVEPOINT orx_lock_wait");
      return q;
    }
    // Each try waits the session's lock timeout, the notice delay; the whole up to the limit.
    const bool again = is_lock_timeout(q.lastError()) && clock.elapsed() < lock_timeout_ms_;
    // Back to before the statement, so the transaction can still be committed or go on.
    if (in_transaction && is_lock_timeout(q.lastError()))
      mark.exec("ROLLBACK TO SAVEPOINT orx_lock_wait");
    if (!again) return q;
    if (!wait_clock_.isValid() || !wait_announced_) wait_clock_.start();
    announce_wait();
  }
}

void Database::announce_wait() {
  if (!notice_ || in_notice_) return;
  const bool first = !wait_announced_;
  wait_announced_ = true;
  in_notice_ = true;
  notice_(first ? LockWait::started : LockWait::waiting);
  in_notice_ = false;
}

void Database::check_connection(const QSqlError& e) {
  const QString code = e.nativeErrorCode();
  const bool cut = watch_->take_cut();
  // SQL states of a failure of the statement itself leave the connection as it was.
  if (!cut && !code.isEmpty() && !code.startsWith("08") && !code.startsWith("57P")) return;
  // Qt's driver closes a connection it finds broken.
  const bool lost =
      cut || !code.isEmpty() || !is_open() || !QSqlQuery(connection()).exec("SELECT 1");
  if (lost) {
    lost_ = true;
    cut_ = cut;
    // Closed first, so that the kept statements are let go without asking the absent server.
    watch_->forget();
    connection().close();
    prepared_.clear();
  }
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

QString Database::failure_text(const QSqlError& e, const QString& sql) const {
  if (server_) {
    // A write the stopped server had received runs when it goes on again, unless it was part
    // of a transaction, which ends with the connection.
    if (lost_ && cut_ && depth_ == 0 && !sql.trimmed().startsWith("SELECT", Qt::CaseInsensitive))
      return kUnansweredText;
    if (lost_) return kLostText;
    if (is_lock_timeout(e))
      return "Another workstation is changing the same rows and did not finish in time; "
             "nothing of the last step was stored. Try again.";
    if (e.nativeErrorCode() == "57014")
      return "The server did not finish the last step in time; nothing of it was stored.";
  }
  return statement_error(e, sql);
}

QSqlQuery& Database::execute_once(QSqlQuery& local, const QString& sql, const QVariantList& params,
                                  bool* ok, bool keep) {
  local.setForwardOnly(true);
  if (params.isEmpty() && !keep) {
    *ok = run(local, sql, params, *dialect_);
    return local;
  }
  // Preparing each time would cost two more round trips to the server, and SQLite a parse of
  // the statement at every row written. A kept statement is finished after each use: an
  // unfinished SQLite statement would hold its transaction open.
  auto it = prepared_.find(sql);
  if (it == prepared_.end()) {
    if (prepared_.size() >= 256) prepared_.clear();
    auto fresh = std::make_unique<QSqlQuery>(connection());
    fresh->setForwardOnly(true);
    if (!fresh->prepare(sql)) {
      local = std::move(*fresh);
      *ok = false;
      return local;
    }
    it = prepared_.emplace(sql, std::move(fresh)).first;
  }
  QSqlQuery& q = *it->second;
  q.finish();
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, stored(*dialect_, params[i]));
  *ok = q.exec();
  return q;
}

std::shared_ptr<WorkTable> Database::select(const QString& sql, const QVariantList& params,
                                            const QString& name, const QString& table_hint) {
  if (!usable("select")) return nullptr;
  EndWait waited{*this};
  if (sqlite3* handle = sqlite_handle(connection())) {
    QList<Column> columns;
    SqliteRows read = sqlite_select(
        handle, sql, stored(*dialect_, params),
        [&](const QStringList& names, QVector<bool>& inferred) {
          return typed_columns(names, table_hint, inferred);
        },
        columns);
    if (!read.ok) {
      report("select", read_error(read, sql));
      return nullptr;
    }
    auto table = std::make_shared<WorkTable>(name, columns);
    table->append_columns(std::move(read.columns));
    table->go_top();
    return table;
  }
  const ServerCall call(*this);  // the rows come from the server as they are read
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, sql, params, &ran);
  if (!ran) {
    report("select", failure_text(q.lastError(), sql));
    return nullptr;
  }
  const QSqlRecord rec = q.record();
  QStringList names;
  for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
  QVector<bool> inferred;
  QList<Column> columns = typed_columns(names, table_hint, inferred);
  QVector<WorkTable::Row> rows;
  const int n = int(columns.size());
  while (q.next()) {
    WorkTable::Row row(n);
    for (int i = 0; i < n; ++i) {
      row[i] = server_value(q, i);
      if (row[i].typeId() == QMetaType::QString && !row[i].isNull())
        row[i] = dialect_->read_text(row[i].toString());
    }
    rows.push_back(std::move(row));
  }
  q.finish();
  // A column no table names takes its type from its first non-null value.
  for (int i = 0; i < n; ++i) {
    if (!inferred[i]) continue;
    for (const auto& row : rows) {
      if (!row[i].isNull()) {
        columns[i].type = field_type_of(row[i].typeId());
        break;
      }
    }
  }
  auto table = std::make_shared<WorkTable>(name, columns);
  for (auto& row : rows) table->append_row(std::move(row));
  table->go_top();
  return table;
}

bool Database::select_each(const QString& sql, const QVariantList& params,
                           const QString& table_hint,
                           const std::function<void(const QList<Column>&)>& columns_known,
                           const std::function<void(WorkTable::Row&)>& sink) {
  sqlite3* handle = usable("select") ? sqlite_handle(connection()) : nullptr;
  if (!handle) {
    // A server, or no connection: the kept rows, handed over as they stand.
    const auto table = select(sql, params, QString(), table_hint);
    if (!table) return false;
    columns_known(table->columns());
    for (int r : table->visible_rows()) {
      WorkTable::Row row(table->column_count());
      for (int c = 0; c < row.size(); ++c) row[c] = table->value(r, c);
      sink(row);
    }
    return true;
  }
  EndWait waited{*this};
  QList<Column> columns;
  bool told = false;
  SqliteRows read = sqlite_select(
      handle, sql, stored(*dialect_, params),
      [&](const QStringList& names, QVector<bool>& inferred) {
        return typed_columns(names, table_hint, inferred);
      },
      columns,
      [&](WorkTable::Row& row) {
        if (!told) {
          columns_known(columns);
          told = true;
        }
        sink(row);
      });
  if (!read.ok) {
    report("select", read_error(read, sql));
    return false;
  }
  if (!told) columns_known(columns);
  return true;
}

namespace {
// A kept row read as SQLite's rows are: a server's rows come this way.
class KeptRow final : public RowReader {
 public:
  explicit KeptRow(const WorkTable::Row& row) : row_(row) {}
  qint64 integer(int col) const override { return to_int(row_[col]); }
  void append_text(int col, std::u16string& to) const override {
    const QString* held = held_text(row_[col]);
    const QString text = held ? *held : to_text(row_[col]);
    to.append(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
  }

 private:
  const WorkTable::Row& row_;
};
}  // namespace

bool Database::read_each(const QString& sql, const QVariantList& params, const QString& table_hint,
                         const std::function<void(const QList<Column>&)>& columns_known,
                         const std::function<void(const RowReader&)>& sink) {
  sqlite3* handle = usable("select") ? sqlite_handle(connection()) : nullptr;
  if (!handle)
    return select_each(sql, params, table_hint, columns_known,
                       [&](WorkTable::Row& row) { sink(KeptRow(row)); });
  EndWait waited{*this};
  QList<Column> columns;
  SqliteRows read = sqlite_read_each(
      handle, sql, stored(*dialect_, params),
      [&](const QStringList& names, QVector<bool>& inferred) {
        QList<Column> typed = typed_columns(names, table_hint, inferred);
        columns_known(typed);  // before the first row
        return typed;
      },
      columns, sink);
  if (!read.ok) report("select", read_error(read, sql));
  return read.ok;
}

std::vector<KeyRange> Database::read_ranges(const QString& table, const QString& key,
                                            qint64 rows_per_part) {
  sqlite3* handle = sqlite_handle(connection());
  const char* file = handle ? sqlite3_db_filename(handle, "main") : nullptr;
  // Another connection sees only what is committed; a file on a network share is read once.
  if (!file || !*file || !network_fs_.isEmpty() || !sqlite3_get_autocommit(handle)) return {};
  const QVariant lo = scalar(QString("SELECT min(%1) FROM %2").arg(key, table));
  const QVariant hi = scalar(QString("SELECT max(%1) FROM %2").arg(key, table));
  if (lo.isNull() || hi.isNull()) return {};
  const qint64 first = lo.toLongLong(), last = hi.toLongLong();
  const __int128 span = __int128(last) - first + 1;
  const qint64 threads = std::max(QThreadPool::globalInstance()->maxThreadCount(), 1);
  const qint64 parts = std::min<qint64>(
      {kMostReadParts, threads, qint64(span / std::max<qint64>(rows_per_part, 1))});
  std::vector<KeyRange> ranges;
  for (qint64 i = 0; parts >= 2 && i < parts; ++i)
    ranges.push_back(
        {qint64(first + span * i / parts), qint64(first + span * (i + 1) / parts - 1)});
  return ranges;
}

bool Database::read_parts(const QString& sql, const QString& table, const QString& key,
                          const QVariantList& params, qint64 rows_per_part,
                          const std::function<void(const QList<Column>&)>& columns_known,
                          const std::function<void(int part, const RowReader&)>& sink, int* parts) {
  if (parts) *parts = 1;
  auto in_one = [&] {
    return read_each(sql, params, table, columns_known,
                     [&](const RowReader& row) { sink(0, row); });
  };
  sqlite3* handle = usable("select") ? sqlite_handle(connection()) : nullptr;
  const std::vector<KeyRange> ranges =
      handle ? read_ranges(table, key, rows_per_part) : std::vector<KeyRange>();
  if (ranges.size() < 2) return in_one();
  const QString ranged = sql + QString(" AND %1 BETWEEN ? AND ? ORDER BY %1").arg(key);
  const QVariantList bound = stored(*dialect_, params);
  EndWait waited{*this};
  const SqliteRows named = sqlite_names(handle, ranged, bound + QVariantList{qint64(0), qint64(0)});
  if (!named.ok) {
    report("select", read_error(named, ranged));
    return false;
  }
  QVector<bool> inferred;
  const QList<Column> columns = typed_columns(named.names, table, inferred);
  // A column typed by its values could be typed apart by each part.
  if (inferred.contains(true)) return in_one();
  columns_known(columns);
  const SqliteRows read = sqlite_read_parts(sqlite3_db_filename(handle, "main"), ranged, bound,
                                            ranges, columns, register_sqlite_functions, sink);
  if (!read.ok) {
    report("select", read_error(read, ranged));
    return false;
  }
  if (parts) *parts = int(ranges.size());
  return true;
}

qint64 Database::exec(const QString& sql, const QVariantList& params) {
  if (!usable("exec")) return -1;
  EndWait waited{*this};
  const ServerCall call(*this);
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, sql, params, &ran);
  if (!ran) {
    report("exec", failure_text(q.lastError(), sql));
    return -1;
  }
  const qint64 affected = q.numRowsAffected();
  q.finish();
  return affected;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
  if (!usable("scalar")) return {};
  EndWait waited{*this};
  const ServerCall call(*this);
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, sql, params, &ran);
  if (!ran) {
    report("scalar", failure_text(q.lastError(), sql));
    return {};
  }
  const QVariant v = q.next() ? server_value(q, 0) : QVariant();
  q.finish();
  return v.typeId() == QMetaType::QString && !v.isNull()
             ? QVariant(dialect_->read_text(v.toString()))
             : v;
}

bool Database::exec_batch(const QString& sql, const QVector<QVariantList>& rows,
                          const std::function<void(qsizetype)>& progress) {
  if (!usable("exec_batch")) return false;
  const ServerCall call(*this);
  if (server_ && lost_ && (depth_ > 0 || !reconnect())) {
    report("exec_batch", kLostText);
    return false;
  }
  EndWait waited{*this};
  QSqlQuery q(connection());
  if (!q.prepare(sql)) {
    if (server_) check_connection(q.lastError());
    report("exec_batch", failure_text(q.lastError(), sql));
    return false;
  }
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QVariantList& params = rows[r];
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, stored(*dialect_, params[i]));
    if (!q.exec()) {
      if (server_) check_connection(q.lastError());
      report("exec_batch", failure_text(q.lastError(), sql));
      return false;
    }
    if (progress && (r % 4096 == 0)) progress(r);
  }
  if (progress) progress(rows.size());
  return true;
}

QVariant Database::stored_value(const QVariant& value) const { return stored(*dialect_, value); }

bool Database::begin() {
  if (!usable("begin")) return false;
  const ServerCall call(*this);
  if (depth_ == 0 && server_ && lost_ && !reconnect()) {
    report("begin", kLostText);
    return false;
  }
  if (depth_ == 0) {
    rollback_only_ = false;
    EndWait waited{*this};
    QSqlQuery q(connection());
    if (!q.exec(dialect_->begin_write())) {
      if (server_) check_connection(q.lastError());
      report("begin", lost_ ? QString(kLostText)
                            : QString("%1: %2").arg(file_, q.lastError().databaseText()));
      return false;
    }
  }
  ++depth_;
  return true;
}

bool Database::commit() {
  if (depth_ <= 0) return false;
  if (--depth_ > 0) return !rollback_only_;
  EndWait waited{*this};
  if (lost_) {
    rollback_only_ = false;
    report("commit", kLostText);
    return false;
  }
  const ServerCall call(*this);
  QSqlQuery q(connection());
  if (rollback_only_) {
    q.exec("ROLLBACK");
    rollback_only_ = false;
    return false;
  }
  if (!q.exec("COMMIT")) {
    if (server_) check_connection(q.lastError());
    // The stopped server may have received the commit: it is then done when it goes on.
    if (lost_ && cut_)
      report("commit", kUnansweredText);
    else
      report("commit", QString("%1: %2").arg(file_, statement_error(q.lastError(), "COMMIT")));
    if (!lost_) q.exec("ROLLBACK");
    return false;
  }
  return true;
}

bool Database::set_commits_wait(bool wait) {
  if (depth_ > 0 || !usable("set_commits_wait") || !sqlite_handle(connection())) return false;
  QSqlQuery q(connection());
  // Without the write-ahead log an unwaited commit could leave the file damaged by a power cut.
  if (!q.exec("PRAGMA journal_mode") || !q.next() ||
      q.value(0).toString().compare("wal", Qt::CaseInsensitive) != 0)
    return false;
  return q.exec(wait ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
}

void Database::rollback() {
  if (depth_ <= 0) return;
  if (--depth_ > 0) {
    rollback_only_ = true;
    return;
  }
  rollback_only_ = false;
  if (lost_) return;  // the server ended the transaction with the connection
  const ServerCall call(*this);
  QSqlQuery q(connection());
  q.exec("ROLLBACK");
}

}  // namespace orx
