#pragma once
// Every file the program writes for the user (reports, downloads) goes through here: the target
// must be a regular file or new, never the practice database or one of its journals, and the new
// content goes to a temporary file beside it that replaces it only once every write and the
// close have succeeded, so a failed write leaves the old file as it was.
#include <QFile>
#include <QString>
#include <QStringList>

namespace orx {

class OutputFile {
 public:
  // guarded: files this one must never be, such as the practice database; their -wal, -shm
  // and -journal companions are guarded with them.
  explicit OutputFile(QString target, QStringList guarded = {});
  ~OutputFile();  // an uncommitted write is thrown away
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and makes the temporary file (readable by its owner only, or with the
  // mode of the file it replaces). False with error() saying why.
  bool open();
  // Where the content goes; valid between open() and commit().
  QIODevice* device() { return &file_; }
  bool write(const char* data, qint64 size);
  bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
  // Puts the content in place: false, the old file left as it was and error() set, when any write,
  // the flush to disk or the close failed.
  bool commit();
  void cancel();
  const QString& error() const { return error_; }  // "Cannot write FILE: why"
  const QString& reason() const { return reason_; }
  const QString& target() const { return target_; }

 private:
  bool fail(const QString& why);
  QString target_;
  QStringList guarded_;
  QString temp_;
  QFile file_;
  int fd_ = -1;
  bool write_failed_ = false;
  QString error_;
  QString reason_;
};

}  // namespace orx
