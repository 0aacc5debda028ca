/*
 * Fetches the memo texts that a table's rows refer to by block number, from a file mapped into
 * memory. open() must succeed before read(), which turns the block number into an offset and
 * copies the text out.
 */
#include "db/xbase_memo.h"

#include <QDir>

namespace orx {

namespace {

quint32 big_endian(const uchar* p) {
  return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

}  // namespace

bool XbaseMemo::open(const QString& path, Kind kind) {
  kind_ = kind;
  file_.setFileName(path);
  const QString shown = QDir::toNativeSeparators(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    error_ = QString("Cannot read the memo file %1: %2").arg(shown, file_.errorString());
    return false;
  }
  size_ = file_.size();
  // Checked before mapping, so the block size at bytes 6 and 7 can be read.
  if (size_ < 512) {
    error_ = QString("%1 is not a memo file: it is shorter than a memo file's header").arg(shown);
    return false;
  }
  // Mapped, not read: the system pages in the blocks the rows point at and nothing more.
  data_ = file_.map(0, size_);
  if (!data_) {
    error_ = QString("Cannot read the memo file %1: %2").arg(shown, file_.errorString());
    return false;
  }
  if (kind == Kind::foxpro) {
    // High byte first: the bytes 0x00 0x40 give blocks of 64 bytes.
    block_size_ = (qint64(data_[6]) << 8) | data_[7];
    if (block_size_ == 0) {
      error_ = QString("%1 is not a memo file: its block size is 0").arg(shown);
      return false;
    }
  }
  return true;
}

bool XbaseMemo::read(qint64 block, QByteArray* bytes, QString* error) const {
  const qint64 at = block * block_size_;
  // Block 0 is the file's header, so no memo starts there.
  if (block <= 0 || at >= size_) {
    *error = QString("its memo points at block %1, past the end of %2")
                 .arg(block)
                 .arg(QDir::toNativeSeparators(path()));
    return false;
  }
  if (kind_ == Kind::foxpro) {
    if (at + 8 > size_) {
      *error = QString("memo block %1 is cut short").arg(block);
      return false;
    }
    // With 64-byte blocks, block 10 starts at 640, its length is at 644 and its text at 648. The
    // length is held in 64 bits, so the sum below cannot wrap.
    const qint64 length = big_endian(data_ + at + 4);
    if (at + 8 + length > size_) {
      *error = QString("memo block %1 holds %2 bytes but the memo file ends after %3")
                   .arg(block)
                   .arg(length)
                   .arg(size_ - at - 8);
      return false;
    }
    *bytes = QByteArray(reinterpret_cast<const char*>(data_ + at + 8), length);
    return true;
  }
  // dBase III: the text runs to its end mark.
  const char* from = reinterpret_cast<const char*>(data_ + at);
  // The search is bounded by the bytes left in the file, because the mapping ends there.
  const void* end = memchr(from, 0x1A, size_t(size_ - at));
  if (!end) {
    *error = QString("memo block %1 has no end mark before the end of the memo file").arg(block);
    return false;
  }
  *bytes = QByteArray(from, static_cast<const char*>(end) - from);
  return true;
}

}  // namespace orx
