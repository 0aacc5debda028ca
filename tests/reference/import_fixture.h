#pragma once
// Small helpers for the importer tests: fixture files in a temporary folder, and a table's rows
// as "a|b|c" texts (std::string, so that failures print readably).
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "db/database.h"

namespace orx::test {

inline QString write_fixture(const QTemporaryDir& dir, const QString& name,
                             const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
  return path;
}

// Lines joined with the given line end; the last line gets one too unless told otherwise.
inline QByteArray join_lines(const QList<QByteArray>& lines, const QByteArray& end = "\n",
                             bool last_end = true) {
  QByteArray out = lines.join(end);
  if (last_end && !lines.isEmpty()) out += end;
  return out;
}

// An order-file line; the widths count bytes, as in the CMS files.
inline QByteArray order_line(int number, const char* code, char valid, const QByteArray& short_desc,
                             const QByteArray& long_desc) {
  return QByteArray::number(number).rightJustified(5, '0') + ' ' +
         QByteArray(code).leftJustified(7, ' ') + ' ' + valid + ' ' +
         short_desc.leftJustified(60, ' ') + ' ' + long_desc;
}

using Rows = std::vector<std::string>;

inline Rows table_rows(Database& db, const QString& sql, const QString& table) {
  Rows out;
  auto t = db.select(sql, {}, "rows", table);
  EXPECT_TRUE(t) << db.last_error().toStdString();
  if (!t) return out;
  for (int r = 0; r < t->physical_count(); ++r) {
    QStringList cols;
    for (int c = 0; c < t->column_count(); ++c) cols << t->value(r, c).toString();
    out.push_back(cols.join('|').toStdString());
  }
  return out;
}

}  // namespace orx::test
