/*
 * Loads a reference file into memory, hands it out as numbered and checked lines, and replaces a
 * table's rows with parsed ones. The ICD-10 import calls read_file, then parse_lines with its own
 * line parser, which leans on the code and text helpers here; it writes only after the last line
 * has passed, so a bad line late in the file costs no table change. Failures come back as false
 * with a one-line error text. Nothing is kept between calls.
 */
#include "classes/reference/reference_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "core/text.h"
#include "db/database.h"
#include "db/schema.h"

namespace orx::reference {

namespace {

QString system_error(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

QString too_large() {
  return QString("it is larger than %1 MB, much more than any CMS file")
      .arg(kMaxFileBytes / (1024 * 1024));
}

// Empty for a regular file of an acceptable size, else why it cannot be read.
QString refuse(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "it is a pipe, not a regular file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a regular file";
  // Catches what the tests above did not name, such as a socket. The size is looked at last
  // because st_size is a dependable byte count only for a regular file.
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_size > kMaxFileBytes) return too_large();
  return {};
}

// Owns the open descriptor so that each return in read_file closes it. Copying is deleted because
// two owners would close the same number twice, and the second close could hit a file opened
// since. A negative number from a failed open is held but not closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool is_blank_or_end(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool all_alnum(QByteArrayView v) {
  for (char c : v)
    if (!is_ascii_alnum(c)) return false;
  return true;
}

}  // namespace

bool read_file(const QString& file, QByteArray& data, QString& error) {
  const QByteArray path = QFile::encodeName(file);
  struct stat st {};
  // Looked at before opening: opening a pipe waits for a writer.
  if (::stat(path.constData(), &st) != 0) {
    error = "cannot open it: " + system_error(errno);
    return false;
  }
  if (const QString why = refuse(st); !why.isEmpty()) {
    error = "cannot load it: " + why;
    return false;
  }
  // Non-blocking and checked again on the descriptor, in case the name was replaced meanwhile.
  Descriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    error = "cannot open it: " + system_error(errno);
    return false;
  }
  if (::fstat(fd.get(), &st) != 0) {
    error = "cannot read it: " + system_error(errno);
    return false;
  }
  if (const QString why = refuse(st); !why.isEmpty()) {
    error = "cannot load it: " + why;
    return false;
  }
  data.clear();
  // Only a hint that saves reallocations: the loop reads to the end of the file whatever fstat
  // said. refuse has already capped st_size, so this cannot ask for much more than 64 MB.
  data.reserve(qsizetype(st.st_size) + 1);
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    // A signal can interrupt the read before any byte has arrived; that is a reason to try again,
    // not a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read it: " + system_error(errno);
      data.clear();
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (data.size() + n > kMaxFileBytes) {
      error = "cannot load it: " + too_large();
      data.clear();
      return false;
    }
    data.append(buffer, n);
  }
  return true;
}

void for_each_line(const QByteArray& data, const std::function<bool(qint64, QByteArrayView)>& fn) {
  qsizetype begin = 0;
  qsizetype end = data.size();
  // A byte-order mark written by an editor is not part of the first line.
  if (data.startsWith("\xEF\xBB\xBF")) begin = 3;
  while (end > begin && is_blank_or_end(data[end - 1])) --end;
  qint64 number = 0;
  while (begin < end) {
    qsizetype nl = data.indexOf('\n', begin);
    // The last line may lack a newline, or the next newline may lie among the trimmed blanks. In
    // "A\nB \n\n" end is 3, so for the second line the newline found at 4 is pulled back to 3 and
    // the line is "B".
    if (nl < 0 || nl > end) nl = end;
    // The walk back stops at begin, so a blank line between two others arrives as an empty view
    // and still takes a number, which lets parse_lines report it.
    qsizetype stop = nl;
    while (stop > begin && (data[stop - 1] == '\r' || data[stop - 1] == ' ')) --stop;
    if (!fn(++number, QByteArrayView(data.constData() + begin, stop - begin))) return;
    begin = nl + 1;
  }
}

bool parse_lines(const QByteArray& data,
                 const std::function<QString(qint64, QByteArrayView)>& parse, QString& error) {
  // The error text doubles as the outcome: the return value is whether it is still empty, so a
  // leftover text from an earlier call would look like a bad line.
  error.clear();
  for_each_line(data, [&](qint64 number, QByteArrayView line) {
    if (line.isEmpty()) {
      error = QString("line %1: the line is empty").arg(number);
      return false;
    }
    QString why;
    if (line.size() > kMaxLineLength)
      why = QString("the line has %1 characters, more than the %2 of any CMS line")
                .arg(line.size())
                .arg(kMaxLineLength);
    else
      why = parse(number, line);
    if (why.isEmpty()) return true;
    error = QString("line %1: %2: \"%3\"").arg(number).arg(why, excerpt(line));
    return false;
  });
  return error.isEmpty();
}

QString decode(QByteArrayView bytes) {
  // ASCII bytes read the same in both encodings, so only a byte from 0x80 up needs the slower
  // choice between them.
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return from_latin1_or_utf8(bytes.toByteArray());
  return QString::fromLatin1(bytes.data(), bytes.size());
}

QString printable(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const QChar::Category k = c.category();
    // Format characters too: a direction override would make the message read backwards.
    if (k == QChar::Other_Control || k == QChar::Other_Format || k == QChar::Separator_Line ||
        k == QChar::Separator_Paragraph)
      c = '?';
  }
  return out;
}

QString excerpt(QByteArrayView line) {
  // A UTF-8 character takes at most four bytes, so 240 bytes are enough for 60 characters and a
  // very long line is not decoded whole.
  QString text = printable(decode(line.first(qMin(line.size(), kExcerptLength * 4))));
  if (text.size() <= kExcerptLength) return text;
  qsizetype n = kExcerptLength;
  // A character stored as a surrogate pair must not be split; the excerpt then ends after 59 units
  // instead of 60.
  if (text[n - 1].isHighSurrogate()) --n;
  return text.left(n) + "...";
}

bool is_ascii_alnum(char c) { return is_digit(c) || is_letter(c); }

bool has_letter(QByteArrayView text) {
  for (char c : text)
    if (is_letter(c) || static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// "A000   " gives "A000"; " A000  " gives nothing because the first column is blank, and "A0 00  "
// nothing because text follows a blank. The result is a view into field and is valid only as long
// as those bytes are.
QByteArrayView code_in_field(QByteArrayView field, bool dot) {
  qsizetype n = 0;
  while (n < field.size() && (is_ascii_alnum(field[n]) || (dot && field[n] == '.'))) ++n;
  if (n == 0) return {};
  for (qsizetype i = n; i < field.size(); ++i)
    if (field[i] != ' ') return {};
  return field.first(n);
}

QString describe_bad_code(const char* what, QByteArrayView field) {
  bool blank = true;
  for (char c : field) blank = blank && c == ' ';
  if (blank) return QString("the %1 is missing").arg(what);
  return QString("the %1 is not a left-justified code of letters and digits").arg(what);
}

// E119 passes this test and is_icd10_code as well, so the shape cannot always tell the two apart.
// That is why icd10_code also wants a leading digit before it hints at an ICD-9 list.
bool is_icd9_code(QByteArrayView code) {
  if (code.size() < 3 || code.size() > 5) return false;
  if (!is_digit(code[0]) && code[0] != 'V' && code[0] != 'E') return false;
  for (char c : code.sliced(1))
    if (!is_digit(c)) return false;
  return true;
}

bool is_icd10_code(QByteArrayView code, bool dotted) {
  if (code.isEmpty() || code[0] < 'A' || code[0] > 'Z') return false;
  const qsizetype dot = code.indexOf('.');
  // M545 is accepted whether or not dotted is set. In the dotted form below, a second dot fails
  // because the part after the first must be all letters and digits.
  if (dot < 0) return code.size() >= 3 && code.size() <= 7 && all_alnum(code);
  // The dot follows the category and has one to four characters after it.
  return dotted && dot == 3 && code.size() >= 5 && code.size() <= 8 && all_alnum(code.first(3)) &&
         all_alnum(code.sliced(4));
}

bool replace_rows(Database& db, const QString& table, const QStringList& columns,
                  QVector<QVariantList> rows, const ImportProgress& progress, QString& error) {
  // A width of 0 means the value is not cut; it stays so for an unknown table or column and for a
  // field that is not text.
  QVector<int> widths(columns.size(), 0);
  if (const TableDef* def = find_table(table))
    for (qsizetype i = 0; i < columns.size(); ++i)
      if (const FieldDef* f = def->field(columns[i]); f && f->type == FieldType::Text)
        widths[i] = f->width;
  // Done before the transaction begins, so the table is not locked during this pass. A cut can end
  // on a blank, hence the rtrim: at width 6, "acute pain" becomes "acute " and then "acute".
  for (QVariantList& row : rows)
    for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
      if (widths[i] > 0 && row[i].typeId() == QMetaType::QString &&
          row[i].toString().size() > widths[i])
        row[i] = rtrim(cut(row[i].toString(), widths[i]));

  // Taken now because rows is moved into insert_all while the progress calls still need the count.
  const qint64 total = rows.size();
  if (progress) progress(0, total);
  // Another workstation's import of the same table waits, rather than both adding their rows.
  Transaction tx(db);
  if (!tx.ok() || !db.lock_table(table)) {
    error = QString("cannot write %1: %2").arg(table, db.last_error());
    return false;
  }
  // A negative result is the failure; deleting zero rows from an empty table is fine.
  if (db.exec(QString("DELETE FROM %1").arg(table)) < 0) {
    error = QString("cannot clear %1: %2").arg(table, db.last_error());
    return false;
  }
  std::function<void(qsizetype)> step;
  if (progress) step = [&](qsizetype done) { progress(done, total); };
  if (!db.insert_all(table, columns, std::move(rows), step)) {
    error = QString("cannot write %1: %2").arg(table, db.last_error());
    return false;
  }
  // The returns above leave the transaction uncommitted, which is what keeps the old rows in
  // place.
  if (!tx.commit()) {
    error = QString("cannot save %1: %2").arg(table, db.last_error());
    return false;
  }
  return true;
}

}  // namespace orx::reference
