#pragma once
// The base of every data object: one record of one table in oData, with load, save and queries
// that leave work tables. Errors set lError/cErrorMsg and reach the error trap; nothing throws.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "core/datasession.h"
#include "db/database.h"
#include "db/record.h"

namespace orx {

struct TableDef;

class orxbusiness {
 public:
  orxbusiness(Database& db, DataSession& session, const QString& table, const QString& key);
  virtual ~orxbusiness() = default;

  // Settings of a derived class.
  QString cfilename, calias, cpkfield, cskipfieldsforupdates;
  QString cdatapath, cidtable, cconnectstring;
  bool lcompareupdates = false;
  bool llogchanges = false;
  bool lfreetable = false;
  bool lusekeycursor = false;
  int ndatamode = 0;

  // State.
  Record oData;
  Record oOrigData;
  int nUpdateMode = 0;  // 1 while a loaded record is being edited
  bool lError = false;
  QString cErrorMsg;

  virtual bool Load(const QVariant& key);
  void GetBlankRecord();
  virtual bool Save();
  // New records (each as GetBlankRecord made it, then filled) saved in one bulk insert, all or
  // none, each validated as Save validates it. Their keys are not read back; a logged object
  // saves each with Save instead, so that every change row names its record.
  bool insert_all(const QVector<Record>& records);
  bool Delete(const QVariant& key);
  // First row satisfying a condition written by the program, with bound values.
  bool Find(const QString& condition, const QVariantList& params = {});
  void Clear();
  int Query(const QString& select, const QString& cursor, const QVariantList& params = {});
  // The same with a write sent along (Database::write_and_select); nothing is written when the
  // select fails.
  int Query(const QString& select, const QString& cursor, const QVariantList& params,
            const Database::Write& along);
  // The select's rows handed to the sink as readers of their values (valid while the sink
  // runs), left in no cursor: a large read that a list is built from, in parts side by side by
  // ranges of the integer key, as Database::read_parts reads it. sink(part, row) runs on the
  // part's thread; the columns come first. Returns the record count.
  int ReadParts(const QString& select, const QString& key, qint64 rows_per_part,
                const std::function<void(const QList<Column>&)>& columns,
                const std::function<void(int part, const RowReader&)>& sink,
                const QVariantList& params = {});
  qint64 Execute(const QString& statement, const QVariantList& params = {});
  virtual bool Validate() { return true; }
  void SetError(const QString& message = {});
  bool Open();
  int get_cursor(const QString& cursor, const QString& order = {}, const QString& condition = {},
                 const QVariantList& params = {});

  Database& db() const { return db_; }
  DataSession& session() const { return session_; }
  const TableDef* table_def() const { return def_; }
  std::shared_ptr<WorkTable> cursor(const QString& name) const { return session_.table(name); }

 protected:
  // The table's columns as a work table or record takes them.
  QList<Column> table_columns() const;
  bool fail(const QString& message);
  // The patient a change row of this record is filed under: its patient_id field by default; a
  // table without one looks the patient up through its parent record.
  virtual qint64 log_patient_id(const Record& row);

 private:
  // A streamed read, its rows counted as they are handed on; a failed one reports and counts none.
  int counted(const std::function<bool(int& rows)>& read);
  bool assigned_key() const;  // cpkfield is the table's integer key, assigned on insert
  QStringList never_written() const;
  // A record's written fields and their stored values, for an insert.
  void insert_values(const Record& record, QStringList* names, QVariantList* params) const;
  bool insert_record();
  bool update_record();
  // The stored row with this key; an empty record when there is none.
  Record stored_row(const QVariant& key);
  void log_changes(const Record& before, const Record& after, bool added);

  Database& db_;
  DataSession& session_;
  const TableDef* def_;
};

// A text of a change row (userlog) without trailing blanks, cut to its field's width.
QString log_field(const QString& field, const QString& text);

// Adds a FROM of the object's own table to a select that has none.
QString with_own_table(const QString& select, const QString& table);

}  // namespace orx
