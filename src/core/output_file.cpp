/*
 * Builds the new content in a temporary file and renames it over the target. open() settles the
 * real path, refuses guarded files and makes the temporary; commit() flushes, syncs, closes and
 * renames, in that order. An fd_ of 0 or more marks a write in progress, and a non-empty temp_ a
 * file still to be removed. fail() records the reason and then runs cancel(), which clears both.
 */
#include "core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace orx {

namespace {

QString os_error(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Device and inode together name one file, so a hard link to a guarded file is recognised although
// its path differs.
bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The path with its folder's links resolved, whether or not the file is there yet.
QString resolved(const QString& path) {
  const QFileInfo info(path);
  // canonicalFilePath is empty for what does not exist, so only the folder is resolved and the
  // file name put back after it.
  const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
  return dir.isEmpty() ? info.absoluteFilePath() : QDir(dir).filePath(info.fileName());
}

}  // namespace

OutputFile::OutputFile(QString target, QStringList guarded)
    : target_(std::move(target)), guarded_(std::move(guarded)) {}

OutputFile::~OutputFile() { cancel(); }

bool OutputFile::fail(const QString& why) {
  reason_ = why;
  error_ = QString("Cannot write %1: %2").arg(target_, why);
  cancel();
  return false;
}

bool OutputFile::open() {
  cancel();
  error_.clear();
  write_failed_ = false;
  if (target_.isEmpty()) {
    reason_ = "no file was named.";
    error_ = "No file was named to write to.";
    return false;
  }
  // A link is followed, so the file it names is the one replaced and the link stays.
  QString real = resolved(target_);
  const QByteArray given = QFile::encodeName(real);
  struct stat st {};
  const bool exists = ::stat(given.constData(), &st) == 0;
  if (!exists && errno != ENOENT) return fail(os_error(errno));
  if (exists) {
    if (S_ISDIR(st.st_mode)) return fail("that is a folder.");
    if (!S_ISREG(st.st_mode)) return fail("that is not a regular file.");
    real = QFileInfo(real).canonicalFilePath();
  }
  for (const QString& g : guarded_) {
    if (g.isEmpty()) continue;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      const QString guard = g + suffix;
      struct stat gs {};
      const bool guarded_exists = ::stat(QFile::encodeName(guard).constData(), &gs) == 0;
      // The path comparison covers a companion that is not there yet, such as a -wal file, which
      // has no inode to compare.
      if ((exists && guarded_exists && same_file(st, gs)) || resolved(guard) == real)
        return fail("that is the practice database.");
    }
  }
  const QFileInfo where(real);
  // Staying in the target's folder keeps the rename within one file system. mkstemp fills in the
  // six X's in place, so pattern then holds the real name.
  QByteArray pattern =
      QFile::encodeName(where.absoluteDir().filePath("." + where.fileName() + ".XXXXXX"));
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) return fail(os_error(errno));
  temp_ = QFile::decodeName(pattern);
  struct stat made {};
  if (::fstat(fd_, &made) != 0 || !S_ISREG(made.st_mode)) return fail("the folder cannot hold it.");
  // Reports hold patient names: the owner alone reads a new one; a replaced file keeps its mode.
  const mode_t mode = exists ? (st.st_mode & 07777) : mode_t(0600);
  if (::fchmod(fd_, mode) != 0) return fail(os_error(errno));
  target_ = real;
  // DontCloseHandle leaves fd_ open when file_ closes, so commit() can still sync it and check its
  // close.
  if (!file_.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
    return fail(file_.errorString());
  return true;
}

bool OutputFile::write(const char* data, qint64 size) {
  if (fd_ < 0) return false;
  if (file_.write(data, size) == size) return true;
  // Remembered so that commit() refuses even when later writes succeed.
  write_failed_ = true;
  reason_ = file_.errorString();
  error_ = QString("Cannot write %1: %2").arg(target_, reason_);
  return false;
}

bool OutputFile::commit() {
  if (fd_ < 0) {
    if (error_.isEmpty()) {
      reason_ = "it was not opened.";
      error_ = QString("Cannot write %1: %2").arg(target_, reason_);
    }
    return false;
  }
  if (write_failed_) {
    cancel();
    return false;
  }
  // Qt's buffer must reach the descriptor before fsync can put it on disk. Writes through device()
  // do not set write_failed_, so file_.error() is asked too.
  if (!file_.flush() || file_.error() != QFileDevice::NoError) return fail(file_.errorString());
  file_.close();
  if (::fsync(fd_) != 0) return fail(os_error(errno));
  const int closing = fd_;
  // Cleared before the close, so that cancel(), reached through fail(), does not close the same
  // number twice.
  fd_ = -1;
  if (::close(closing) != 0) {
    return fail(os_error(errno));
  }
  // Something may have taken the target's place since open(): check its kind again.
  struct stat st {};
  const QByteArray target = QFile::encodeName(target_);
  // lstat does not follow links, so a link put there meanwhile is refused; a missing target
  // passes.
  if (::lstat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail("that is not a regular file.");
  if (::rename(QFile::encodeName(temp_).constData(), target.constData()) != 0)
    return fail(os_error(errno));
  temp_.clear();
  const int dir = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(),
                         O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);  // the new name survives a power cut
    ::close(dir);
  }
  return true;
}

void OutputFile::cancel() {
  // file_ goes first, as closing it may still flush into fd_.
  if (file_.isOpen()) file_.close();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.isEmpty()) ::unlink(QFile::encodeName(temp_).constData());
  temp_.clear();
}

}  // namespace orx
