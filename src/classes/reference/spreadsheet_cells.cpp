/*
 * Turns the bytes of an Excel workbook or a CSV file into numbered rows of cell texts. For a
 * workbook, read_xlsx_rows opens the archive in memory, finds the first sheet through the
 * relationships, loads the shared strings and then walks the sheet, swapping string indexes for
 * texts. For CSV, read_csv_rows makes one pass over the decoded text while tracking quotes. Both
 * clear rows first and add to it as they go, so after a failure it may hold the rows before the
 * bad one; callers must go by the return value.
 */
#include "classes/reference/spreadsheet_cells.h"

#include <zip.h>

#include <QHash>
#include <QXmlStreamReader>
#include <memory>

#include "classes/reference/reference_import.h"

namespace orx::reference {

namespace {

bool all_empty(const QStringList& cells) {
  for (const QString& c : cells)
    if (!c.isEmpty()) return false;
  return true;
}

// Dropped rows leave a gap in the numbers rather than renumbering the rest: with row 2 empty, the
// result holds 1 and 3, and a message can still point at the row the user sees.
void add_row(QVector<SheetRow>& rows, qint64 number, QStringList cells) {
  if (!all_empty(cells)) rows.push_back({number, std::move(cells)});
}

// An open archive over bytes the caller owns and keeps alive.
class Archive {
 public:
  explicit Archive(const QByteArray& data) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src =
        zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &ze);
    if (src) {
      zip_ = zip_open_from_source(src, ZIP_RDONLY, &ze);
      // A successful open hands the source over to the archive; after a failed one it still
      // belongs to this code and must be freed here.
      if (!zip_) zip_source_free(src);
    }
    // Either step above may have filled ze, and its text must be copied before zip_error_fini
    // releases it.
    if (!zip_) error_ = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
  }
  ~Archive() {
    if (zip_) zip_discard(zip_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool ok() const { return zip_ != nullptr; }
  const QString& error() const { return error_; }

  // The part's bytes; false when it is missing, too large or unreadable.
  bool read(const QString& name, QByteArray& out, QString& error) const {
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // The size field means something only when its valid bit is set, and both the limit and the
    // buffer below depend on it.
    if (zip_stat(zip_, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
      error = QString("the workbook has no part %1").arg(name);
      return false;
    }
    // A small archive must not unpack into more than any reference file holds.
    if (st.size > zip_uint64_t(kMaxFileBytes)) {
      error = QString("its part %1 is larger than %2 MB").arg(name).arg(kMaxFileBytes >> 20);
      return false;
    }
    // The deleter does not run for a null pointer, so a failed zip_fopen can be tested together
    // with the read below.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen(zip_, n.constData(), 0),
                                                        zip_fclose);
    out.resize(qsizetype(st.size));
    if (!f || zip_fread(f.get(), out.data(), st.size) != zip_int64_t(st.size)) {
      error = QString("its part %1 cannot be unpacked").arg(name);
      return false;
    }
    return true;
  }

 private:
  zip_t* zip_ = nullptr;
  QString error_;
};

QString xml_error(const QString& part, const QXmlStreamReader& x) {
  return QString("its part %1 is not well-formed XML (line %2: %3)")
      .arg(part)
      .arg(x.lineNumber())
      .arg(x.errorString());
}

// The text of each shared string: its runs joined, phonetic hints left out.
bool shared_strings(const QByteArray& xml, QStringList& out, QString& error) {
  QXmlStreamReader x(xml);
  QString current;
  bool in_si = false;
  // Counts open phonetic elements; text is taken only at zero, so reading hints do not end up in
  // the cell.
  int phonetic = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"si") {
        in_si = true;
        current.clear();
      } else if (x.name() == u"rPh") {
        ++phonetic;
      } else if (x.name() == u"t" && in_si && phonetic == 0) {
        current += x.readElementText();
      }
    } else if (x.isEndElement()) {
      if (x.name() == u"si") {
        // An empty string is added too: cells name their string by position, and leaving one out
        // would shift every later index.
        out << current;
        in_si = false;
      } else if (x.name() == u"rPh") {
        --phonetic;
      }
    }
  }
  // The reader also reports atEnd after a syntax error, so leaving the loop does not yet mean the
  // XML was read to its end.
  if (x.hasError()) {
    error = xml_error("xl/sharedStrings.xml", x);
    return false;
  }
  return true;
}

// The part of the workbook's first sheet, through the workbook's relationships.
QString first_sheet_part(const Archive& zip) {
  QByteArray book, rels;
  QString ignored;
  if (!zip.read("xl/workbook.xml", book, ignored) ||
      !zip.read("xl/_rels/workbook.xml.rels", rels, ignored))
    return {};
  QString id;
  // Stops at the first sheet that has an id. The attribute is matched by its local name, so the
  // namespace prefix the workbook chose does not matter.
  for (QXmlStreamReader x(book); !x.atEnd() && id.isEmpty();)
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
      for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == u"id") id = a.value().toString();
  for (QXmlStreamReader x(rels); !x.atEnd() && !id.isEmpty();) {
    if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"Relationship") continue;
    if (x.attributes().value("Id") != id) continue;
    const QString target = x.attributes().value("Target").toString();
    // Targets are relative to the xl folder unless they begin with a slash, and names in the
    // archive have no leading slash: both "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml"
    // give "xl/worksheets/sheet1.xml".
    return target.startsWith('/') ? target.mid(1) : "xl/" + target;
  }
  return {};
}

// The column number (0-based) of a cell reference such as "C12"; -1 without letters.
int column_of(QStringView ref) {
  // Letters count from A = 1 in base 26, and the final minus 1 makes the result 0-based. For
  // "AB12", A gives 1, B gives 1 * 26 + 2 = 28, and the result is 27.
  int col = 0;
  qsizetype n = 0;
  for (; n < ref.size() && ref[n].isLetter(); ++n)
    col = col * 26 + (ref[n].toUpper().unicode() - 'A' + 1);
  return n == 0 ? -1 : col - 1;
}

bool sheet_rows(const QString& part, const QByteArray& xml, const QStringList& strings,
                QVector<SheetRow>& rows, QString& error) {
  QXmlStreamReader x(xml);
  QStringList cells;
  qint64 number = 0;
  int col = 0;
  QString type;
  bool in_row = false;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"row") {
        in_row = true;
        cells.clear();
        col = 0;
        const QString r = x.attributes().value("r").toString();
        // A row without its own number follows the previous one.
        number = r.isEmpty() ? number + 1 : r.toLongLong();
      } else if (x.name() == u"c" && in_row) {
        const int at = column_of(x.attributes().value("r"));
        // Sheets may leave out empty cells, so the reference decides the column: C after A leaves
        // B as an empty text. A cell without a reference takes the column that the step at the
        // previous cell's end moved to.
        if (at >= 0) col = at;
        // Checked before the padding below, which would otherwise fill a row with 16384 texts for
        // a single cell at XFD1.
        if (col > 1000) {
          error = QString("its sheet has a cell beyond column 1000 in row %1").arg(number);
          return false;
        }
        type = x.attributes().value("t").toString();
        while (cells.size() <= col) cells << QString();
      } else if ((x.name() == u"v" || x.name() == u"t") && in_row && col < cells.size()) {
        const QString text = x.readElementText(QXmlStreamReader::IncludeChildElements);
        if (type == "s") {
          bool ok = false;
          const int index = text.toInt(&ok);
          if (!ok || index < 0 || index >= strings.size()) {
            error =
                QString("row %1 names a shared string %2 the workbook lacks").arg(number).arg(text);
            return false;
          }
          cells[col] = strings[index];
        } else {
          // Appended, not assigned, because inline text can come as several runs. A formula's own
          // element is not read, only its stored value.
          cells[col] += text;
        }
      }
    } else if (x.isEndElement()) {
      if (x.name() == u"c") ++col;
      if (x.name() == u"row") {
        in_row = false;
        add_row(rows, number, cells);
      }
    }
  }
  if (x.hasError()) {
    error = xml_error(part, x);
    return false;
  }
  return true;
}

}  // namespace

bool is_zip(const QByteArray& data) { return data.startsWith("PK\x03\x04"); }

bool read_xlsx_rows(const QByteArray& data, QVector<SheetRow>& rows, QString& error) {
  rows.clear();
  const Archive zip(data);
  if (!zip.ok()) {
    error = "it is not a readable zip archive: " + zip.error();
    return false;
  }
  const QString part = first_sheet_part(zip);
  if (part.isEmpty()) {
    error = "it is a zip archive but not an Excel workbook (no xl/workbook.xml with a sheet)";
    return false;
  }
  QByteArray xml;
  QStringList strings;
  // The shared strings part is optional, so a failed read is passed over and its error cleared
  // below. If a cell does refer to a shared string, the empty list makes sheet_rows fail on that
  // row.
  if (zip.read("xl/sharedStrings.xml", xml, error) && !shared_strings(xml, strings, error))
    return false;
  error.clear();
  return zip.read(part, xml, error) && sheet_rows(part, xml, strings, rows, error);
}

bool read_csv_rows(const QByteArray& data, QVector<SheetRow>& rows, QString& error) {
  rows.clear();
  QString text = decode(data);
  // Left in place, the mark would join the first cell and keep its opening quote from being
  // recognised, since a quote opens a cell only while the cell is empty.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QStringList cells;
  QString cell;
  // Records and lines drift apart when a quoted cell contains a newline: rows carry the record
  // number, error messages the line number.
  qint64 record = 1;
  qint64 line = 1, quote_line = 1;
  // was_quoted remembers that the current cell's quotes have closed, so that only a comma, a line
  // end or the end of the text may follow.
  bool quoted = false, was_quoted = false;
  auto end_cell = [&] {
    cells << cell;
    cell.clear();
    was_quoted = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Two quotes inside a quoted cell stand for one: the field "a""b" yields a"b. Skipping the
      // second keeps it from being taken for the closing quote.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
        was_quoted = true;
      } else {
        if (c == '\n') ++line;
        cell += c;
      }
      continue;
    }
    if (c == '"' && cell.isEmpty() && !was_quoted) {
      quoted = true;
      quote_line = line;
    } else if (c == ',') {
      end_cell();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_cell();
      add_row(rows, record, cells);
      cells.clear();
      ++record;
      ++line;
    } else if (was_quoted) {
      error = QString("line %1: text follows a closing quote").arg(line);
      return false;
    } else {
      cell += c;
    }
  }
  if (quoted) {
    error = QString("line %1: a quoted cell is never closed").arg(quote_line);
    return false;
  }
  // Adds a last record that has no line end. After a final newline all three conditions are false,
  // so no extra record appears.
  if (!cell.isEmpty() || !cells.isEmpty() || was_quoted) {
    end_cell();
    add_row(rows, record, cells);
  }
  return true;
}

}  // namespace orx::reference
