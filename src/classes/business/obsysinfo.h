#pragma once
// The clinic's system-information record: one row of sysinfo, loaded whole.
#include <QString>
#include <QVariant>
#include <memory>

#include "db/orxbusiness.h"

namespace orx {

// The object's SQL command object in the remote data modes: runs a select into a work table of
// the given data session and keeps the text of its last error.
class SqlCommand {
 public:
  virtual ~SqlCommand() = default;
  virtual bool execute(const QString& select, const QString& cursor, DataSession& session) = 0;
  QString cErrorMsg;
};

class obsysinfo : public orxbusiness {
 public:
  obsysinfo(Database& db, DataSession& session);

  // Data modes other than the local tables (ndatamode 0).
  static constexpr int kServerMode = 2;
  static constexpr int kHttpMode = 4;
  std::shared_ptr<SqlCommand> oSQL;  // used only in the remote modes

  // The table's one record into oData (and oOrigData), ready to edit. The arguments are
  // accepted for the callers of the usual load and ignored. False, with blank values and the
  // error set, when there is no record.
  bool load(const QVariant& ignored1 = {}, const QVariant& ignored2 = {});
  bool Load(const QVariant& key) override { return load(key); }
  // The named field of the record; false when there is no record or no such field.
  QVariant lookup_field(const QString& field);

 private:
  bool take_first(const WorkTable& table);
};

}  // namespace orx
