/*
 * Turns the bytes of an xBase table into rows of QVariant values. open has to succeed first: it
 * decodes the fixed header, lets read_fields work out field offsets and null-flag bits, has
 * check_size compare the row count with the file's length, opens the memo file if a field needs
 * one, and leaves the file at the first row. next then moves forward through a buffer of rows, and
 * value decodes each field from the offsets and bits found earlier, going to memo_value for
 * contents kept in the memo file. Errors end up in error_.
 */
#include "db/xbase_table.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace orx {

namespace {

constexpr int kDescriptor = 32;
constexpr qint64 kReadAhead = 1 << 18;  // bytes of rows read at once

bool is_visual_foxpro(unsigned char v) { return v == 0x30 || v == 0x31 || v == 0x32; }

bool known_version(unsigned char v) {
  return v == 0x03 || v == 0x83 || v == 0xF5 || is_visual_foxpro(v);
}

QString hex_byte(uchar b) { return "0x" + QString::number(b, 16).toUpper().rightJustified(2, '0'); }

// B is a double in Visual FoxPro (8 bytes) and a binary memo in dBase (a 10-digit block number).
bool memo_type(const XbaseField& f) {
  return f.type == 'M' || f.type == 'G' || f.type == 'W' || f.type == 'P' ||
         (f.type == 'B' && f.width != 8);
}

// The file with this name and another extension, in any case, beside it.
QString sibling(const QString& path, const QString& suffix) {
  const QFileInfo info(path);
  const QDir dir = info.dir();
  // completeBaseName drops only the last extension, so old.2019.dbf looks for old.2019.fpt. The
  // comparison ignores case because a file system may treat CLIENTS.FPT and clients.fpt as
  // different names.
  const QString wanted = info.completeBaseName() + "." + suffix;
  for (const QString& name : dir.entryList(QDir::Files))
    if (QString::compare(name, wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return {};
}

// The whole-second wall-clock time of a Julian day and milliseconds after midnight.
QDateTime julian_datetime(qint32 day, qint32 ms) {
  const QDate date = QDate::fromJulianDay(day);
  // Milliseconds are rounded to the nearest second, which can carry into the next day: 86399600
  // becomes 86400 seconds, so one day is added and the time is 00:00:00.
  qint64 seconds = (qint64(ms) + 500) / 1000;
  QDate d = date.addDays(seconds / 86400);
  seconds %= 86400;
  return QDateTime(d, QTime(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)),
                   Qt::UTC);
}

QVariant null_of(char type) {
  switch (type) {
    case 'D':
      return QVariant(QMetaType(QMetaType::QDate));
    case 'T':
      return QVariant(QMetaType(QMetaType::QDateTime));
    case 'L':
      return QVariant(QMetaType(QMetaType::Bool));
    case 'I':
      return QVariant(QMetaType(QMetaType::LongLong));
    case 'N':
    case 'F':
    case 'Y':
    case 'B':
      return QVariant(QMetaType(QMetaType::Double));
    case 'G':
    case 'W':
    case 'P':
    case 'Q':
      return QVariant(QMetaType(QMetaType::QByteArray));
    default:
      return QVariant(QMetaType(QMetaType::QString));
  }
}

}  // namespace

// Returns false so that a caller can set the message and leave in one statement.
bool XbaseTable::fail(const QString& why) {
  error_ = QDir::toNativeSeparators(path()) + ": " + why;
  return false;
}

bool XbaseTable::open(const QString& path) {
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) return fail("cannot be read: " + file_.errorString());
  const QByteArray head = file_.read(32);
  if (head.size() < 32) return fail("is not an xBase table: it is shorter than a table's header");
  const auto* h = reinterpret_cast<const uchar*>(head.constData());
  version_ = h[0];
  // A text file starts with letters, which are neither a known version nor a date.
  if (!known_version(version_) || h[2] > 12 || h[3] > 31)
    return fail(QString("is not a dBase III, FoxPro or Visual FoxPro table (its first byte is %1)")
                    .arg(hex_byte(version_)));
  count_ = qFromLittleEndian<quint32>(h + 4);
  const int header_length = qFromLittleEndian<quint16>(h + 8);
  record_length_ = qFromLittleEndian<quint16>(h + 10);
  code_page_ = CodePage::of_mark(h[29]);
  if (!code_page_)
    return fail(QString("marks a code page this program does not know (language byte %1)")
                    .arg(hex_byte(h[29])));
  // The smallest header accepted is 65 bytes: the fixed 32, one field descriptor of 32 and the end
  // mark.
  if (header_length < 32 + kDescriptor + 1 || file_.size() < header_length)
    return fail(QString("its header claims %1 bytes but the file holds %2")
                    .arg(header_length)
                    .arg(file_.size()));
  file_.seek(0);
  const QByteArray header = file_.read(header_length);
  // read_fields goes first because check_size divides by record_length_ in its message, and that
  // is known to be nonzero only once the field widths have been added up against it.
  if (!read_fields(header, header_length) || !check_size(header_length)) return false;
  if (!open_memo()) return false;
  // check_size left the position behind the rows; next reads onward from here without seeking.
  file_.seek(header_length);
  return true;
}

// Walks the descriptors up to the 0x0D end mark and adds up their widths. Offsets start at 1
// because byte 0 of a record is the deletion mark.
bool XbaseTable::read_fields(const QByteArray& header, int header_length) {
  int offset = 1;
  int bits = 0;
  for (int at = 32;; at += kDescriptor) {
    if (at >= header_length) return fail("its field list has no end mark");
    if (header[at] == '\r') break;
    if (at + kDescriptor > header_length) return fail("its field list runs past its header");
    const char* d = header.constData() + at;
    XbaseField f;
    f.name = QString::fromLatin1(d, int(qstrnlen(d, 11)));
    f.type = d[11];
    f.width = uchar(d[16]);
    f.decimals = uchar(d[17]);
    const uchar flags = uchar(d[18]);
    // A dBase or FoxPro 2 text with 44 in the width byte and 1 in the decimals byte is 1 * 256 +
    // 44 = 300 wide.
    if (f.type == 'C' && f.decimals > 0 && !is_visual_foxpro(version_)) {
      // Texts longer than 255 keep the high byte of their width here.
      f.width += f.decimals * 256;
      f.decimals = 0;
    }
    f.offset = offset;
    offset += f.width;
    if (f.width == 0) return fail(QString("field %1 has no width").arg(f.name));
    if (f.type == '0') {  // _NullFlags, a field of the file and not of the table
      null_offset_ = f.offset;
      null_width_ = f.width;
      continue;
    }
    if (QStringLiteral("CVNFIYBDTLMGWPQ").indexOf(QChar(f.type)) < 0)
      return fail(QString("field %1 has the type '%2', which this program cannot read")
                      .arg(f.name, QString::fromLatin1(&f.type, 1)));
    f.binary = f.type == 'G' || f.type == 'W' || f.type == 'P' || f.type == 'Q' ||
               (f.type == 'M' && (flags & 0x04)) || (f.type == 'B' && f.width != 8);
    // A nullable V field that comes first takes bit 0 for its length and bit 1 for its null, and
    // the next nullable field gets a later bit. Leaving one out would shift the flags of the
    // fields after it.
    if (is_visual_foxpro(version_)) {
      // Bits in field order; a V or Q field's length bit comes before its null bit.
      if (f.type == 'V' || f.type == 'Q') f.length_bit = bits++;
      if (flags & 0x02) f.null_bit = bits++;
    }
    fields_ << f;
  }
  if (fields_.isEmpty()) return fail("its header lists no fields");
  // offset now covers the deletion mark and the fields, including the null flags; a difference
  // means the rows would be cut at the wrong places.
  if (offset != record_length_)
    return fail(QString("its fields take %1 bytes a row but its header says %2")
                    .arg(offset)
                    .arg(record_length_));
  // Nine bits need two bytes of flags; with fewer, the later bits would be looked up outside the
  // flags field.
  if (bits > 0 && (null_offset_ < 0 || null_width_ * 8 < bits))
    return fail("its null flags field is missing or too short for its fields");
  return true;
}

bool XbaseTable::check_size(int header_length) {
  const qint64 rows_end = header_length + count_ * record_length_;
  const qint64 size = file_.size();
  if (size < rows_end)
    return fail(QString("its header counts %1 rows but the file has room for %2")
                    .arg(count_)
                    .arg((size - header_length) / record_length_));
  // After the rows only an end-of-file mark may follow; anything more may be rows the count
  // leaves out.
  file_.seek(rows_end);
  // Two bytes are asked for so that a lone 0x1A can be told from longer leftovers. A file that
  // ends right after its rows passes too.
  const QByteArray rest = file_.read(2);
  if (rest.size() > 1 || (rest.size() == 1 && rest[0] != '\x1A'))
    return fail(QString("holds %1 bytes after the %2 rows its header counts")
                    .arg(size - rows_end)
                    .arg(count_));
  return true;
}

bool XbaseTable::open_memo() {
  bool any = false;
  for (const XbaseField& f : fields_) any = any || memo_type(f);
  if (!any) return true;
  const bool dbase = version_ == 0x83;
  if (version_ == 0x03) return fail("has memo fields but its header says it has no memo file");
  const QString suffix = QFileInfo(path()).suffix().compare("dbc", Qt::CaseInsensitive) == 0
                             ? "dct"
                             : (dbase ? "dbt" : "fpt");
  const QString memo_path = sibling(path(), suffix);
  if (memo_path.isEmpty())
    return fail(QString("its memo file %1.%2 is missing")
                    .arg(QFileInfo(path()).completeBaseName(), suffix));
  memo_ = std::make_unique<XbaseMemo>();
  if (!memo_->open(memo_path, dbase ? XbaseMemo::Kind::dbase3 : XbaseMemo::Kind::foxpro)) {
    error_ = memo_->error();
    return false;
  }
  return true;
}

// Bit n sits in byte n / 8 of the flags, lowest bit first: bit 10 is the 0x04 bit of the second
// byte.
bool XbaseTable::is_null(const XbaseField& f, const char* record) const {
  if (f.null_bit < 0) return false;
  return (uchar(record[null_offset_ + f.null_bit / 8]) >> (f.null_bit % 8)) & 1;
}

// A field four bytes wide holds the block number in binary, and other widths hold it as decimal
// text. Block 0 or blank text means there is no memo, and the result is then an empty value.
bool XbaseTable::memo_value(const XbaseField& f, const char* record, QVariant* out) {
  const char* p = record + f.offset;
  qint64 block = 0;
  if (f.width == 4) {
    block = qFromLittleEndian<quint32>(p);
  } else {
    const QByteArray digits = QByteArray(p, f.width).trimmed();
    bool ok = digits.isEmpty();
    if (!ok) block = digits.toLongLong(&ok);
    if (!ok)
      return fail(QString("row %1, field %2: '%3' is not a memo block number")
                      .arg(row_)
                      .arg(f.name, QString::fromLatin1(digits)));
  }
  if (block == 0) {
    *out = f.binary ? QVariant(QByteArray()) : QVariant(QString(""));
    return true;
  }
  QByteArray bytes;
  QString why;
  if (!memo_->read(block, &bytes, &why))
    return fail(QString("row %1, field %2: %3").arg(row_).arg(f.name, why));
  *out = f.binary ? QVariant(bytes) : QVariant(code_page_->decode(bytes));
  return true;
}

// Decodes one field of one record. When this fails, *out is left as it was and the message gives
// row_, which next has already raised to the 1-based row number.
bool XbaseTable::value(const XbaseField& f, const char* record, QVariant* out) {
  if (is_null(f, record)) {
    *out = null_of(f.type);
    return true;
  }
  const char* p = record + f.offset;
  int width = f.width;
  // When the length bit is set, the last byte of the field holds the real length: a field 20 wide
  // ending in 7 gives 7 bytes. The limit of f.width - 1 keeps a larger number off the length byte
  // and inside the field.
  if (f.length_bit >= 0 &&
      ((uchar(record[null_offset_ + f.length_bit / 8]) >> (f.length_bit % 8)) & 1))
    width = std::min(int(uchar(p[f.width - 1])), f.width - 1);
  auto bad = [&](const QString& what) {
    return fail(QString("row %1, field %2: '%3' is not %4")
                    .arg(row_)
                    .arg(f.name, QString::fromLatin1(QByteArray(p, f.width).trimmed()), what));
  };
  switch (f.type) {
    case 'C': {
      while (width > 0 && (p[width - 1] == ' ' || p[width - 1] == '\0')) --width;
      *out = code_page_->decode(QByteArrayView(p, width));
      return true;
    }
    case 'V':
      *out = code_page_->decode(QByteArrayView(p, width));
      return true;
    case 'Q':
      *out = QByteArray(p, width);
      return true;
    case 'N':
    case 'F': {
      const QByteArray text = QByteArray(p, width).trimmed();
      if (text.isEmpty()) {
        *out = null_of(f.type);
        return true;
      }
      bool ok = false;
      // Whole numbers stay exact as qint64. One too long for 64 bits falls through to double, as
      // does text with a point or exponent even when the field has no decimals.
      if (f.decimals == 0 && !text.contains('.') && !text.contains('e') && !text.contains('E')) {
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
          *out = whole;
          return true;
        }
      }
      const double number = text.toDouble(&ok);
      if (!ok || !std::isfinite(number)) return bad("a number");
      *out = number;
      return true;
    }
    case 'I':
      *out = qint64(qFromLittleEndian<qint32>(p));
      return true;
    case 'Y':
      // Currency is a whole number of ten-thousandths.
      *out = double(qFromLittleEndian<qint64>(p)) / 10000.0;
      return true;
    case 'B':
      if (f.width != 8) return memo_value(f, record, out);
      *out = qFromLittleEndian<double>(p);
      return true;
    case 'D': {
      const QByteArray text = QByteArray(p, width).trimmed();
      if (text.isEmpty() || text == "00000000") {
        *out = null_of('D');
        return true;
      }
      const QDate d = QDate::fromString(QString::fromLatin1(text), "yyyyMMdd");
      if (!d.isValid()) return bad("a date");
      *out = d;
      return true;
    }
    case 'T': {
      const qint32 day = qFromLittleEndian<qint32>(p);
      const qint32 ms = qFromLittleEndian<qint32>(p + 4);
      // Eight blanks are tested as well as day 0: read as numbers they give a time past the end of
      // the day, and an empty field would be refused.
      if (day == 0 || QByteArray(p, 8).trimmed().isEmpty()) {
        *out = null_of('T');
        return true;
      }
      if (day < 0 || ms < 0 || ms > 86400000) return bad("a date-time");
      *out = julian_datetime(day, ms);
      return true;
    }
    case 'L':
      switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
          *out = true;
          return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
          *out = false;
          return true;
        case '?':
        case ' ':
        case '\0':
          *out = null_of('L');
          return true;
        default:
          return bad("a logical");
      }
    default:
      return memo_value(f, record, out);
  }
}

// A false result means the end when error_ is empty and a damaged row otherwise, so error_ is
// cleared on entry.
bool XbaseTable::next(QVariantList* values) {
  error_.clear();
  while (row_ < count_) {
    // Each refill continues in the file where the last one ended. At 100 bytes a row, 262144 / 100
    // gives 2621 rows at a time; limiting that to the rows left keeps the end-of-file mark out of
    // the buffer.
    if (row_ - buffer_first_ >= buffer_rows_) {
      buffer_first_ = row_;
      buffer_rows_ =
          std::min<qint64>(count_ - row_, std::max<qint64>(1, kReadAhead / record_length_));
      buffer_ = file_.read(buffer_rows_ * record_length_);
      if (buffer_.size() != buffer_rows_ * record_length_)
        return fail(QString("row %1 cannot be read: the file ended early").arg(row_ + 1));
    }
    const char* record = buffer_.constData() + (row_ - buffer_first_) * record_length_;
    // Raised before the tests below, so messages count from 1 and the loop moves past deleted
    // rows.
    ++row_;
    if (record[0] == '*') {
      ++deleted_;
      continue;
    }
    if (record[0] != ' ')
      return fail(
          QString("row %1 has no deletion mark: the rows are not where the header says").arg(row_));
    values->resize(fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
      if (!value(fields_[i], record, &(*values)[i])) return false;
    return true;
  }
  return false;
}

}  // namespace orx
