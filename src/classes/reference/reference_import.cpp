#include "classes/reference/reference_import.h"

#include <QFile>

#include "db/database.h"

namespace orx::reference {

bool read_file(const QString& file, QByteArray& data, QString& error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QString("cannot open %1: %2").arg(file, f.errorString());
    return false;
  }
  data = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    error = QString("cannot read %1: %2").arg(file, f.errorString());
    return false;
  }
  return true;
}

namespace {
bool is_blank_or_end(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
}  // namespace

void for_each_line(const QByteArray& data,
                   const std::function<bool(qint64, QByteArrayView)>& fn) {
  qsizetype begin = 0;
  qsizetype end = data.size();
  // A byte-order mark written by an editor is not part of the first line.
  if (data.startsWith("\xEF\xBB\xBF")) begin = 3;
  while (end > begin && is_blank_or_end(data[end - 1])) --end;
  qint64 number = 0;
  while (begin < end) {
    qsizetype nl = data.indexOf('\n', begin);
    if (nl < 0 || nl > end) nl = end;
    qsizetype stop = nl;
    while (stop > begin && (data[stop - 1] == '\r' || data[stop - 1] == ' ')) --stop;
    if (!fn(++number, QByteArrayView(data.constData() + begin, stop - begin))) return;
    begin = nl + 1;
  }
}

bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QByteArrayView code_in_field(QByteArrayView field) {
  qsizetype n = 0;
  while (n < field.size() && is_ascii_alnum(field[n])) ++n;
  if (n == 0) return {};
  for (qsizetype i = n; i < field.size(); ++i)
    if (field[i] != ' ') return {};
  return field.first(n);
}

QString describe_bad_code(const char* what, QByteArrayView field) {
  bool blank = true;
  for (char c : field) blank = blank && c == ' ';
  if (blank) return QString("the %1 is missing").arg(what);
  return QString("the %1 is not a left-justified code of letters and digits: '%2'")
      .arg(what, QString::fromLatin1(field.data(), field.size()));
}

bool replace_rows(Database& db, const QString& table, const QStringList& columns,
                  const QVector<QVariantList>& rows, const ImportProgress& progress,
                  QString& error) {
  const qint64 total = rows.size();
  if (progress) progress(0, total);
  Transaction tx(db);
  if (!tx.ok()) {
    error = QString("cannot write %1: %2").arg(table, db.last_error());
    return false;
  }
  if (db.exec(QString("DELETE FROM %1").arg(table)) < 0) {
    error = QString("cannot clear %1: %2").arg(table, db.last_error());
    return false;
  }
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << "?";
  const QString sql =
      QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", "));
  std::function<void(qsizetype)> step;
  if (progress) step = [&](qsizetype done) { progress(done, total); };
  if (!db.exec_batch(sql, rows, step)) {
    error = QString("cannot write %1: %2").arg(table, db.last_error());
    return false;
  }
  if (!tx.commit()) {
    error = QString("cannot commit %1: %2").arg(table, db.last_error());
    return false;
  }
  return true;
}

}  // namespace orx::reference
