#pragma once
// xBase fixtures made at test time by python3-dbf (xbase_fixtures.py beside this file), what
// python3-dbfread reads from them, and small byte surgery for damaged copies.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

namespace orx::test {

inline QString fixtures_script() {
  return QString(ORX_SOURCE_DIR) + "/tests/legacy/xbase_fixtures.py";
}

// Runs the fixture script; its standard output, or a failed test with what it said.
inline QByteArray run_fixtures(const QStringList& args) {
  QProcess p;
  // Debian's python, where python3-dbf and python3-dbfread are installed.
  p.start("/usr/bin/python3", QStringList{fixtures_script()} + args);
  EXPECT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString()
                             << "\n(scripts/setup installs python3-dbf and python3-dbfread)";
  return p.readAllStandardOutput();
}

// A folder of fixtures of one kind ("formats", "clinic").
inline void make_fixtures(const QString& kind, const QString& folder) {
  run_fixtures({kind, folder});
}

// The rows dbfread reads from a table (deleted rows left out), each value as
// {"s"|"n"|"d"|"t"|"l"|"b": ...} or null.
inline QJsonObject dbfread_rows(const QString& path) {
  return QJsonDocument::fromJson(run_fixtures({"read", path})).object();
}

inline void copy_folder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& name : QDir(from).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
}

// Byte surgery on a copy: write bytes at an offset, or cut the file to a size.
inline void patch(const QString& path, qint64 at, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
  f.seek(at);
  f.write(bytes);
}
inline void cut(const QString& path, qint64 size) { ASSERT_TRUE(QFile::resize(path, size)); }
inline QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
inline quint16 header_u16(const QString& path, int at) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray h = f.read(32);
  return qFromLittleEndian<quint16>(h.constData() + at);
}

}  // namespace orx::test
