#pragma once
// An xBase table read row by row: dBase III (0x03, 0x83 with a .dbt), FoxPro 2 (0xF5 with a
// .fpt) and Visual FoxPro (0x30, 0x31, 0x32) files. The header is checked against the file
// before any row is read; rows come in file order, deleted ones skipped and counted.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "db/code_pages.h"
#include "db/xbase_memo.h"

namespace orx {

struct XbaseField {
  QString name;  // as written in the header: 10 characters at most
  char type = 'C';
  int offset = 0;  // in the record, after the deletion mark
  int width = 0;
  int decimals = 0;
  bool binary = false;  // read as bytes, not text
  int null_bit = -1;    // bit of _NullFlags set when the value is null; -1 when it cannot be
  int length_bit = -1;  // V and Q: bit set when the value is shorter than the field
};

class XbaseTable {
 public:
  // Reads and checks the header, and opens the memo file when the table has memo fields. False
  // with error() naming the file and the reason.
  bool open(const QString& path);
  const QList<XbaseField>& fields() const { return fields_; }
  qint64 record_count() const { return count_; }
  unsigned char version() const { return version_; }
  const CodePage& code_page() const { return *code_page_; }
  // The next row that is not deleted, one value per field (null where the file has none).
  // False at the end, and on a damaged row with error() naming the table, row and field.
  bool next(QVariantList* values);
  qint64 row_number() const { return row_; }  // 1-based, of the row last read
  qint64 deleted() const { return deleted_; }
  const QString& error() const { return error_; }
  QString path() const { return file_.fileName(); }

 private:
  bool fail(const QString& why);
  bool read_fields(const QByteArray& header, int header_length);
  bool check_size(int header_length);
  bool open_memo();
  bool value(const XbaseField& f, const char* record, QVariant* out);
  bool memo_value(const XbaseField& f, const char* record, QVariant* out);
  bool is_null(const XbaseField& f, const char* record) const;

  QFile file_;
  unsigned char version_ = 0;
  qint64 count_ = 0;
  int record_length_ = 0;
  QList<XbaseField> fields_;
  int null_offset_ = -1;  // of _NullFlags in the record
  int null_width_ = 0;
  std::shared_ptr<const CodePage> code_page_;
  std::unique_ptr<XbaseMemo> memo_;
  QByteArray buffer_;  // rows read ahead
  qint64 buffer_first_ = 0;
  qint64 buffer_rows_ = 0;
  qint64 row_ = 0;
  qint64 deleted_ = 0;
  QString error_;
};

}  // namespace orx
