#pragma once
// The memo file beside an xBase table: FoxPro's .fpt (and the container's .dct), blocks with a
// type and a length, or dBase III's .dbt, blocks of 512 bytes ended by 0x1A.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace orx {

class XbaseMemo {
 public:
  enum class Kind { foxpro, dbase3 };
  // False with error() naming the file when it cannot be read or its header is not a memo's.
  bool open(const QString& path, Kind kind);
  // The bytes of the memo starting at block; false with *error saying why (a block past the
  // end of the file, a block cut short).
  bool read(qint64 block, QByteArray* bytes, QString* error) const;
  const QString& error() const { return error_; }
  QString path() const { return file_.fileName(); }

 private:
  QFile file_;
  const uchar* data_ = nullptr;
  qint64 size_ = 0;
  qint64 block_size_ = 512;
  Kind kind_ = Kind::foxpro;
  QString error_;
};

}  // namespace orx
