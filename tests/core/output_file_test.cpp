// The one writer of the user's files: what it refuses to replace, and that a failed write keeps
// the old file.
#include "core/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

namespace orx {
namespace {

// A file that cannot be opened yields a marker text and not empty bytes, so it cannot pass for an
// empty file in a comparison.
QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// ASSERT_TRUE needs a void function and returns from this helper only: after a failed open the
// calling test still goes on.
void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Gives the permission bits together with setuid, setgid and sticky, following links; -1 means
// that stat failed and equals no mode.
int mode_of(const QString& path) {
  struct stat st {};
  return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Stops at the first step that fails. The error text is copied out here because the OutputFile is
// destroyed on return, and without a commit that is also where an unfinished write is dropped.
bool write_whole(const QString& target, const QStringList& guarded, const QByteArray& bytes,
                 QString* error) {
  OutputFile out(target, guarded);
  const bool ok = out.open() && out.write(bytes) && out.commit();
  *error = out.error();
  return ok;
}

TEST(OutputFile, RefusesWhatIsNotItsToReplace) {
  QTemporaryDir dir;
  const QString db = dir.filePath("orxdb.db");
  put(db, "SQLite format 3");
  put(db + "-wal", "wal");
  ASSERT_EQ(::symlink(db.toLocal8Bit().constData(), dir.filePath("link.pdf").toLocal8Bit()), 0);
  // The hard link has a path of its own and shares only the inode with the database, so comparing
  // resolved paths would not recognise it as the symbolic link above can be.
  ASSERT_EQ(::link(db.toLocal8Bit().constData(), dir.filePath("hard.csv").toLocal8Bit()), 0);
  // A blocking open of a FIFO for writing waits for a reader, so the kind of the target has to be
  // known before such an open; otherwise this test would hang.
  ASSERT_EQ(::mkfifo(dir.filePath("pipe").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  struct Case {
    QString target;
    const char* says;
  } const cases[] = {
      {db, "practice database"},
      {db + "-wal", "practice database"},
      {db + "-journal", "practice database"},  // not there yet: SQLite would take it as its own
      {dir.filePath("./sub/../orxdb.db"), "practice database"},
      {dir.filePath("link.pdf"), "practice database"},
      {dir.filePath("hard.csv"), "practice database"},
      {dir.filePath("pipe"), "not a regular file"},
      {"/dev/null", "not a regular file"},
      {"/dev/full", "not a regular file"},
      {dir.filePath("folder"), "folder"},
      {dir.filePath("no/such/report.csv"), "report.csv"},
      {"", "No file"},
  };
  // The table above holds only strings, so the folder that "./sub/../orxdb.db" passes through need
  // not exist until the loop runs.
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    QString error;
    EXPECT_FALSE(write_whole(c.target, {db}, "report", &error));
    EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
  }
  EXPECT_EQ(read_all(db), "SQLite format 3");
  EXPECT_EQ(read_all(db + "-wal"), "wal");
  EXPECT_FALSE(QFile::exists(db + "-journal"));
  struct stat st {};
  // lstat looks at the entry itself, so a link or pipe that had been replaced by a regular file
  // would show.
  ASSERT_EQ(::lstat(dir.filePath("pipe").toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::lstat(dir.filePath("link.pdf").toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Nothing but what was made above: no temporary file is left behind.
  EXPECT_EQ(
      QDir(dir.path())
          .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
      QStringList({"folder", "hard.csv", "link.pdf", "orxdb.db", "orxdb.db-wal", "pipe", "sub"}));
}

TEST(OutputFile, NewFilesAreTheOwnersAndReplacedOnesKeepTheirMode) {
  QTemporaryDir dir;
  const QString fresh = dir.filePath("new.csv");
  const QString old = dir.filePath("old.csv");
  put(old, "old");
  // This is 0640, unlike the 0600 expected of a new file, so a kept mode can be told from a fresh
  // one.
  ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  QString error;
  ASSERT_TRUE(write_whole(fresh, {}, "one", &error)) << error.toStdString();
  ASSERT_TRUE(write_whole(old, {}, "two", &error)) << error.toStdString();
  EXPECT_EQ(read_all(fresh), "one");
  EXPECT_EQ(read_all(old), "two");
  EXPECT_EQ(mode_of(fresh), 0600);
  EXPECT_EQ(mode_of(old), 0640);

  // Through a link to a report: the report is replaced and the link stays a link.
  const QString link = dir.filePath("latest.csv");
  ASSERT_EQ(::symlink(old.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
  ASSERT_TRUE(write_whole(link, {}, "three", &error)) << error.toStdString();
  EXPECT_EQ(read_all(old), "three");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(OutputFile, AFailedWriteIsAFailureAndKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath("report.pdf");
  put(target, "the earlier report");
  // A disk that fills up: the process may not grow a file past 4 KB.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // Growing a file past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write fail with an error that can be reported.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered: a process may raise that again up to the hard one, which it
  // could not restore without privilege.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  QString error;
  const bool ok = write_whole(target, {}, QByteArray(64 * 1024, 'x'), &error);
  ::setrlimit(RLIMIT_FSIZE, &before);
  // Limit and handler are put back before the first expectation, since both hold for the whole
  // process and would reach later tests.
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(error.contains(target)) << error.toStdString();
  EXPECT_EQ(read_all(target), "the earlier report");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"report.pdf"}));
}

TEST(OutputFile, CancelledOrUncommittedWritesLeaveNothing) {
  QTemporaryDir dir;
  const QString target = dir.filePath("version.txt");
  {
    // The inner block ends the life of the OutputFile before the folder is inspected, so its
    // destructor has done its clearing up by then.
    OutputFile out(target);
    ASSERT_TRUE(out.open());
    ASSERT_TRUE(out.write("partial"));
  }  // dropped without commit, as a download that failed half-way
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace orx
