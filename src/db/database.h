#pragma once
// The one connection to the practice database: the SQLite file orxdb.db in the data folder, or
// the database orxdb on the clinic's PostgreSQL server, holding the practice tables and the
// conversion's free tables, so that one transaction covers them all.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/worktable.h"
#include "db/row_reader.h"

struct sqlite3;

namespace orx {

class Dialect;
class ServerWatch;

struct TableDef;
struct KeyRange;

// What a statement waiting for another connection's lock tells the program: started once
// after the notice delay, waiting at each retry after that (a chance to keep a window painted;
// the database must not be used from it), and ended when the statement goes on or gives up.
enum class LockWait { started, waiting, ended };

// The practice database on a PostgreSQL server and who logs in to it. The password is asked for
// when connecting and never stored.
struct ServerLogin {
  QString host;
  int port = 5432;
  QString database = QStringLiteral("orxdb");
  QString user;
  std::function<QString()> password;
  // Every transaction of the connection reads only, and the schema is left as it is.
  bool read_only = false;
  // libpq's sslmode and the certificate authority's file; empty: libpq's own default (prefer).
  QString sslmode;
  QString sslrootcert;
  // How long a statement waits on a server that answers nothing at all (its processes stopped,
  // its machine hung) before the connection is taken for lost; a server that answers waits on.
  int answer_timeout_ms = 30000;
};

class Database {
 public:
  using ErrorTrap = std::function<void(const QString& where, const QString& message)>;
  using WaitNotice = std::function<void(LockWait)>;

  // Long enough for another workstation's preparation of a large clinic.
  static constexpr int kLockTimeoutMs = 30000;
  static constexpr int kLockNoticeMs = 1000;
  // On the server no statement runs longer than this (a large preparation takes minutes).
  static constexpr int kStatementTimeoutMs = 10 * 60 * 1000;

  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens folder/orxdb.db, creating the file (not the folder) when absent, and adds missing
  // tables, columns and indexes, taking the write lock only when something is missing. An
  // empty file that this call did not create is refused. False with last_error() naming the
  // file when it cannot.
  bool open(const QString& folder);
  // Opens an existing folder/orxdb.db for reading only: nothing is created or changed, not even
  // a missing table, and no write can succeed. False with last_error() naming what is missing.
  bool open_read_only(const QString& folder);
  // Opens the server's practice database through Qt's PostgreSQL driver and adds what the
  // schema lacks, as open() does for the file. False with last_error() naming the server.
  bool open_server(const ServerLogin& login);
  // The connection opened again where this one is (another workstation, for tests and tools).
  bool open_like(const Database& other);
  bool is_server() const { return server_; }
  // The server's connection broke at the last statement. Nothing is retried: the next statement
  // outside a transaction connects again first, and fails as lost while the server is away.
  bool connection_lost() const { return lost_; }
  // How long a statement may run on the server.
  void set_statement_timeout(int timeout_ms);
  // The kind of network file system the open file's folder is on ("NFS", "SMB/CIFS", ...);
  // empty for a local disk or the server. On a network file system SQLite uses its rollback
  // journal, not WAL: WAL needs shared memory, which workstations on a network cannot share.
  const QString& network_file_system() const { return network_fs_; }
  // What tells the file system of a folder (statfs on Linux); tests give their own.
  using FileSystemProbe = std::function<QString(const QString& folder)>;
  void set_file_system_probe(FileSystemProbe probe) { probe_ = std::move(probe); }
  const ServerLogin& server_login() const { return login_; }
  void close();
  bool is_open() const;
  // Whether a table or view of this name exists, ignoring case.
  bool has_table(const QString& name) const;
  // The file, or the server's database as "orxdb on HOST:PORT".
  QString file_path() const { return file_; }
  // The back end's SQL where it differs from the standard.
  const Dialect& dialect() const { return *dialect_; }
  QString folder() const { return folder_; }
  const QString& last_error() const { return error_; }
  QSqlDatabase connection() const;

  // A select's rows as a work table; column types come from the hinted table's fields, then
  // from any table's field of that name, then from the values. Null (and the error set) on
  // failure.
  std::shared_ptr<WorkTable> select(const QString& sql, const QVariantList& params,
                                    const QString& name, const QString& table_hint = {});
  // A write and a select that need not see it, in one round trip to the server; on the file the
  // select, then the write. Either way the select reads what was stored before the write. The
  // select's rows; null (error set) when either fails, and nothing written when the select does.
  struct Write {
    QString sql;
    QVariantList params;
  };
  std::shared_ptr<WorkTable> write_and_select(const Write& write, const QString& sql,
                                              const QVariantList& params, const QString& name,
                                              const QString& table_hint = {});
  // The same select's rows handed over one at a time, in its order, without a work table: for a
  // large read that is only turned into another list. The columns come first, before any row.
  // False (and the error set) on failure.
  bool select_each(const QString& sql, const QVariantList& params, const QString& table_hint,
                   const std::function<void(const QList<Column>&)>& columns_known,
                   const std::function<void(WorkTable::Row&)>& sink);
  // The same, each row handed over as a reader of its values, which it is valid only while the
  // sink runs: for a list whose values are made on other threads.
  bool read_each(const QString& sql, const QVariantList& params, const QString& table_hint,
                 const std::function<void(const QList<Column>&)>& columns_known,
                 const std::function<void(const RowReader&)>& sink);
  // The same, the rows read in up to kMostReadParts parts side by side: sql is a select ending
  // in its WHERE condition, and part i reads the rows whose key (table's integer primary key, as
  // the statement names it) is in the i-th of equal ranges, each part on a separate connection
  // and thread.
  // Only a local SQLite file with nothing uncommitted on this connection is read so, and only
  // when every part has about rows_per_part rows; otherwise it is one part, read here.
  // sink(part, row) runs on the part's thread; a part's rows come in key order. parts, when
  // given, is how many were read.
  static constexpr int kMostReadParts = 4;
  bool read_parts(const QString& sql, const QString& table, const QString& key,
                  const QVariantList& params, qint64 rows_per_part,
                  const std::function<void(const QList<Column>&)>& columns_known,
                  const std::function<void(int part, const RowReader&)>& sink,
                  int* parts = nullptr);
  // Runs a statement with bound values; rows affected, or -1 with the error set.
  qint64 exec(const QString& sql, const QVariantList& params = {});
  // First column of the first row; invalid when there is none or on error.
  QVariant scalar(const QString& sql, const QVariantList& params = {});
  // Runs the same statement for many rows of bound values, prepared once.
  bool exec_batch(const QString& sql, const QVector<QVariantList>& rows,
                  const std::function<void(qsizetype done)>& progress = {});
  // A value as the statements above bind it: logicals, dates and texts in the stored form.
  QVariant stored_value(const QVariant& value) const;

  // Nested transactions: only the outermost really begins and commits; a rollback anywhere
  // makes the outermost roll back.
  bool begin();
  bool commit();
  void rollback();
  int transaction_depth() const { return depth_; }
  // Inside a transaction: makes other writers of the table wait until the commit, for a writer
  // whose decision depends on the whole table (an empty work list, a key above the highest).
  // SQLite's write transaction already does this; readers never wait.
  bool lock_table(const QString& table);

  // Whether a commit waits until it is on the disk (the default). Off only for rows that
  // matter while this machine runs, such as a claim that expires by itself: such a commit
  // survives a crash of the program but not a power cut, and the next waited commit writes it
  // down as well. Only between transactions and only with SQLite's write-ahead log; false
  // (nothing changed) otherwise.
  bool set_commits_wait(bool wait);

  // How long a statement waits for another connection's lock, and after how long it says so.
  void set_lock_wait(int timeout_ms, int notice_after_ms);
  void set_wait_notice(WaitNotice notice) { notice_ = std::move(notice); }

  // Adds one row of a practice table from named values, each stored in its field type's form
  // and texts cut to their widths; the key is assigned here or by the database, whichever the
  // table uses. Returns the new key, 0 for a table without one, -1 (error set) on failure or
  // for a table or field the schema does not know. Fields left out keep the table's defaults. A
  // key given (not 0) is stored as it is and returned.
  qint64 insert(const QString& table, const QVariantMap& fields);
  // Many rows of one table at once (values in the order of columns, in any form exec binds), all
  // or none, the fastest way the back end takes them. Texts are cut to their widths; a table
  // whose keys the program assigns gets them when columns leave the key out. A table the schema
  // does not know (a temporary one) takes the values as they are. progress(done) now and then.
  // False with the error set on failure.
  bool insert_all(const QString& table, QStringList columns, QVector<QVariantList> rows,
                  const std::function<void(qsizetype done)>& progress = {});

  // Tables whose key column is a plain integer (a database made by another program, or a key
  // column the open added): the program assigns their keys on insert.
  bool assigns_keys(const QString& table) const;
  // The next key of such a table: one above the highest. Call only inside a transaction, so
  // that the write lock keeps another writer from taking the same key; -1 on error.
  qint64 next_key(const QString& table, const QString& key);

  // Errors of every statement go here as well as to last_error().
  void set_error_trap(ErrorTrap trap) { trap_ = std::move(trap); }
  void report(const QString& where, const QString& message);

  // A value that changes whenever any table may have changed, by this connection or another
  // process; read-mostly caches compare it before trusting what they hold.
  qint64 change_stamp() const;

  // A stamp of one reference table that only imports change: they replace every row, and keys
  // are never reused, so an import in any process changes its lowest and highest keys. Two
  // index look-ups, not a scan. -1 on error.
  qint64 table_stamp(const QString& table, const QString& key);
  // The stamps of several such tables read in one statement and answered by table_stamp until
  // release_table_stamps: for a step that only reads and asks the same tables several times
  // (one diagnosis's matches), one round trip to the server instead of one per table. False
  // (nothing cached) on error. HeldTableStamps below caches them for a scope.
  bool hold_table_stamps(const QList<std::pair<QString, QString>>& tables);
  // Reuses stamps read earlier without asking the database again: for a screen where only an
  // import can change what it shows between two of its writes.
  using TableStamps = std::map<QString, qint64>;
  const TableStamps& held_table_stamps() const { return held_stamps_; }
  void hold_table_stamps(const TableStamps& known) { held_stamps_ = known; }
  void release_table_stamps() { held_stamps_.clear(); }

  // A cache slot per name for a read-only reference table, dropped when that table's stamp
  // changes.
  template <class T, class Build>
  std::shared_ptr<const T> cached_table(const QString& name, const QString& table,
                                        const QString& key, Build build) {
    return cached_as<T>(name, table_stamp(table, key), build);
  }
  // The cache slots given away, and those of another connection to the same database taken
  // over (made on another thread, say): a slot's stamp is told from its table's own rows, so a
  // slot of another connection is used only while the table is as it was there.
  struct CacheSlot {
    qint64 stamp;
    std::shared_ptr<const void> value;
  };
  using Caches = std::map<QString, CacheSlot>;
  Caches release_caches() { return std::exchange(caches_, Caches{}); }
  void adopt_caches(Caches from) {
    for (auto& [name, slot] : from) caches_.insert_or_assign(name, std::move(slot));
  }

  // A use of the server's connection under way, which the watch of a server that stopped
  // answering sees (db/server_watch.h). Every statement on the server runs inside one; nested
  // ones count once. Nothing on the file.
  class ServerCall {
   public:
    explicit ServerCall(const Database& db);
    ~ServerCall();
    ServerCall(const ServerCall&) = delete;
    ServerCall& operator=(const ServerCall&) = delete;

   private:
    ServerWatch* watch_;
  };

  // The logged-in user (0 before log-in) and the workstation. The program's one record of the
  // user: every log row and entered_by stamp takes it from here.
  qint64 log_user_id = 0;
  QString log_comp_name;

 private:
  struct SchemaStep {
    QString sql;
    QVariantList params;
  };
  bool start_open(const QString& folder);  // forgets the last connection; false without the folder
  // A select's rows as the server sent them, with their work-table columns; none (error set)
  // on failure.
  struct ServerRows {
    QList<Column> columns;
    QVector<WorkTable::Row> rows;
  };
  std::optional<ServerRows> server_rows(const QString& sql, const QVariantList& params,
                                        const QString& table_hint);
  bool prepare_connection();
  // Runs a statement with its values, in local or in the cached prepared statement for that text
  // (used for every statement with values, and with `keep` for one without values that runs
  // often). Returns the query that ran, with its rows, or sets *ok false; the caller finishes a
  // cached one.
  QSqlQuery& execute(QSqlQuery& local, const QString& sql, const QVariantList& params, bool* ok,
                     bool keep = false);
  QSqlQuery& execute_once(QSqlQuery& local, const QString& sql, const QVariantList& params,
                          bool* ok, bool keep);
  // On the server a row lock is waited for a second at a time, with the notice between, inside
  // a savepoint when in a transaction, so that a wait that times out leaves the transaction
  // usable.
  QSqlQuery& execute_waiting(QSqlQuery& local, const QString& sql, const QVariantList& params,
                             bool* ok, bool keep);
  void announce_wait();
  // After a failed statement on the server: whether the connection is still there.
  void check_connection(const QSqlError& e);
  bool reconnect();
  // Hands the open server connection's socket to the watch.
  void watch_connection();
  bool server_settings(QSqlQuery& q);
  // A failed statement's text for the user: plain words for the server's lost connection, a
  // lock waited for too long and a statement timeout.
  QString failure_text(const QSqlError& e, const QString& sql) const;
  bool prepare_server_connection();
  bool finish_open(bool ready);
  bool plan_server_schema(QList<SchemaStep>* steps, std::set<QString>* assigned);
  bool ensure_schema();
  // Reads what the schema lacks, without writing: the statements that add it, and the tables
  // whose keys the program assigns.
  bool plan_schema(QList<SchemaStep>* steps, std::set<QString>* assigned);
  bool plan_table(const TableDef& table, QList<SchemaStep>* steps, std::set<QString>* assigned);
  void install_busy_handler();
  bool register_functions();  // false, the error set, when the connection lacks them
  // The key ranges of a read in parts; none when it is read in one.
  std::vector<KeyRange> read_ranges(const QString& table, const QString& key, qint64 rows_per_part);
  static int on_busy(void* self, int count);
  struct EndWait;
  bool usable(const char* where);  // false (error set) inside a wait notice
  void end_wait();

  template <class T, class Build>
  std::shared_ptr<const T> cached_as(const QString& name, qint64 stamp, Build build) {
    if (stamp < 0) return build();  // no way to tell changes apart: never trust a copy
    auto it = caches_.find(name);
    if (it != caches_.end() && it->second.stamp == stamp)
      return std::static_pointer_cast<const T>(it->second.value);
    std::shared_ptr<const T> value = build();
    if (value) caches_[name] = {stamp, value};
    return value;
  }

  Caches caches_;
  std::map<QString, qint64> held_stamps_;  // by table and key, while cached
  QString connection_name_;
  const Dialect* dialect_;  // set in the constructor, then by the driver an open uses
  QString folder_;
  QString file_;
  QString error_;
  ErrorTrap trap_;
  int depth_ = 0;
  bool rollback_only_ = false;
  bool server_ = false;
  QString network_fs_;
  FileSystemProbe probe_;
  ServerLogin login_;  // a function that asks for the password, never the password itself
  // The server\'s statements with values, by text, prepared once a connection.
  std::map<QString, std::unique_ptr<QSqlQuery>> prepared_;
  std::set<QString> assigned_keys_;  // upper-case table names

  WaitNotice notice_;
  int lock_timeout_ms_ = kLockTimeoutMs;
  int statement_timeout_ms_ = kStatementTimeoutMs;
  bool lost_ = false;
  std::unique_ptr<ServerWatch> watch_;
  bool cut_ = false;  // the watch cut the lost connection: the server did not answer
  int lock_notice_ms_ = kLockNoticeMs;
  QElapsedTimer wait_clock_;
  bool wait_announced_ = false;
  bool in_notice_ = false;
};

// Reference tables' stamps read once for a scope that only reads (see hold_table_stamps); when
// that read fails, each stamp is asked for separately.
class HeldTableStamps {
 public:
  HeldTableStamps(Database& db, const QList<std::pair<QString, QString>>& tables) : db_(db) {
    db_.hold_table_stamps(tables);
  }
  HeldTableStamps(Database& db, const Database::TableStamps& known) : db_(db) {
    db_.hold_table_stamps(known);
  }
  ~HeldTableStamps() { db_.release_table_stamps(); }
  HeldTableStamps(const HeldTableStamps&) = delete;
  HeldTableStamps& operator=(const HeldTableStamps&) = delete;

 private:
  Database& db_;
};

// Commits of this scope do not wait for the disk (see Database::set_commits_wait).
class UnwaitedCommits {
 public:
  explicit UnwaitedCommits(Database& db) : db_(db), on_(db.set_commits_wait(false)) {}
  ~UnwaitedCommits() {
    if (on_) db_.set_commits_wait(true);
  }
  UnwaitedCommits(const UnwaitedCommits&) = delete;
  UnwaitedCommits& operator=(const UnwaitedCommits&) = delete;

 private:
  Database& db_;
  bool on_;
};

// Commits on commit(); rolls back when it goes out of scope first.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db), active_(db.begin()) {}
  ~Transaction() {
    if (active_) db_.rollback();
  }
  bool ok() const { return active_; }
  bool commit() {
    if (!active_) return false;
    active_ = false;
    return db_.commit();
  }
  void rollback() {
    if (active_) db_.rollback();
    active_ = false;
  }

 private:
  Database& db_;
  bool active_;
};

}  // namespace orx
