// NCHS's Conversion Table, read from the workbook as published and from its cells saved as CSV,
// and the record of which file each reference table was loaded from.
#include <gtest/gtest.h>
#include <zip.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "classes/reference/code_set_record.h"
#include "classes/reference/conversion_table_import.h"
#include "classes/reference/gem_import.h"
#include "core/dates.h"
#include "import_fixture.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

// Checks the Conversion Table importer on a small table built here twice, as CSV text and as a
// workbook zipped by hand, both of which must give the rows in kStored. The fixture writes the
// bytes to a temporary file, import_conversion loads it, and stored() reads the table back in key
// order. Broken and foreign files must be refused without touching the table or the code_sets
// records. Further tests call the two cell parsers, codes_named and fiscal_year_of, directly and
// follow the record of a loaded file through to the line that names the code set.
const QByteArray kCsv =
    "\"The National Center for Health Statistics (NCHS) has published an update,\nwhich will "
    "become effective October 1.\",,\r\n"
    ",,\r\n"
    "Current code assignment,Effective,Previous Code(s) Assignment\r\n"
    "M54.50,2021,M54.5\r\n"
    "M79.18  ,2018,M79.1\r\n"
    "G56.03,2016,\"G56.01 and G56.02\"\r\n"
    "H35.9,2019,H35.20-H35.23\r\n"
    "X99.1,2020,None\r\n"
    "A01.05,43922,A01.-\r\n";

// Fields are the code, fiscal year, first and last previous code, and the cell's text as written.
// An effective year counts one up, 2021 to 2022, while the day number 43922 falls in fiscal year
// 2020. A cell naming two codes gives two rows, a range fills both code fields, "A01.-" gives A01
// in both, and "None" keeps its row with both empty.
const Rows kStored = {"M5450|2022|M545||M54.5",
                      "M7918|2019|M791||M79.1",
                      "G5603|2017|G5601||G56.01 and G56.02",
                      "G5603|2017|G5602||G56.01 and G56.02",
                      "H359|2020|H3520|H3523|H35.20-H35.23",
                      "X991|2021|||None",
                      "A0105|2020|A01|A01|A01.-"};

// A workbook with the same cells: shared strings (one in two runs with a phonetic hint), an
// inline string, numbers, and an empty row.
QByteArray workbook() {
  // Cells of type s refer to these entries by position, counted from 0. Entry 5 is made of the
  // runs "M54" and ".5" and must read M54.5; the x in its phonetic hint must not be added.
  const QByteArray strings =
      "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
      "main\"><si><t>The National Center for Health Statistics (NCHS) has published an update,\n"
      "which will become effective October 1.</t></si><si><t>Current code assignment</t></si>"
      "<si><t>Effective</t></si><si><t>Previous Code(s) Assignment</t></si>"
      "<si><t>M54.50</t></si><si><r><t>M54</t></r><r><t>.5</t></r><rPh><t>x</t></rPh></si>"
      "<si><t xml:space=\"preserve\">M79.18  </t></si><si><t>M79.1</t></si>"
      "<si><t>G56.01 and G56.02</t></si></sst>";
  // An empty type writes no t attribute, which makes the cell a number. Values go in unescaped, so
  // they must not contain XML's special characters.
  auto cell = [](const char* ref, const char* type, const QByteArray& value) {
    if (QByteArray(type) == "inlineStr")
      return "<c r=\"" + QByteArray(ref) + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    return "<c r=\"" + QByteArray(ref) + "\"" + (*type ? " t=\"" + QByteArray(type) + "\"" : "") +
           "><v>" + value + "</v></c>";
  };
  const QByteArray sheet =
      "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
      "2006/main\"><sheetData>"
      "<row r=\"1\">" +
      cell("A1", "s", "0") +
      "<c r=\"B1\"/><c r=\"C1\"/></row>"
      "<row r=\"2\"><c r=\"A2\"/></row>"
      "<row r=\"3\">" +
      cell("A3", "s", "1") + cell("B3", "s", "2") + cell("C3", "s", "3") +
      "</row>"
      "<row r=\"4\">" +
      cell("A4", "s", "4") + cell("B4", "", "2021") + cell("C4", "s", "5") +
      "</row>"
      "<row r=\"5\">" +
      cell("A5", "s", "6") + cell("B5", "", "2018") + cell("C5", "s", "7") +
      "</row>"
      "<row r=\"6\">" +
      cell("A6", "inlineStr", "G56.03") + cell("B6", "", "2016") + cell("C6", "s", "8") +
      "</row>"
      "<row r=\"7\">" +
      cell("A7", "str", "H35.9") + cell("B7", "", "2019") +
      cell("C7", "inlineStr", "H35.20-H35.23") +
      "</row>"
      "<row r=\"8\">" +
      cell("A8", "inlineStr", "X99.1") + cell("B8", "", "2020") + cell("C8", "inlineStr", "None") +
      "</row>"
      "<row r=\"9\">" +
      cell("A9", "inlineStr", "A01.05") + cell("B9", "", "43922") +
      cell("C9", "inlineStr", "A01.-") +
      "</row>"
      "</sheetData></worksheet>";
  // The sheet has to be found through its relationship: the workbook names rId7, which the rels
  // part resolves to worksheets/table.xml. The file is deliberately not called sheet1.xml, and
  // rId1 comes first but points to styles.
  const QList<std::pair<const char*, QByteArray>> parts = {
      {"xl/workbook.xml",
       "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
       "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
       "relationships\"><sheets><sheet name=\"Table\" sheetId=\"1\" r:id=\"rId7\"/></sheets>"
       "</workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
       "2006/relationships\"><Relationship Id=\"rId1\" Type=\"styles\" Target=\"styles.xml\"/>"
       "<Relationship Id=\"rId7\" Type=\"worksheet\" Target=\"worksheets/table.xml\"/>"
       "</Relationships>"},
      {"xl/sharedStrings.xml", strings},
      {"xl/worksheets/table.xml", sheet}};
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("book.xlsx"));
  int err = 0;
  zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_TRUE(z);
  for (const auto& [name, bytes] : parts) {
    // The final 0 leaves the buffer with the caller, and libzip reads it no earlier than
    // zip_close. The parts list must therefore live until the archive is closed.
    zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    EXPECT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE), 0);
  }
  EXPECT_EQ(zip_close(z), 0);
  QFile f(QString::fromUtf8(path));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  // The bytes are read into memory here because the temporary folder, and the archive in it, go
  // when the function returns.
  return f.readAll();
}

// Sorted by conv_id, so the comparison also covers the order in which the rows were stored.
Rows stored(TestClinic& clinic) {
  return table_rows(clinic.db(),
                    "SELECT diag_code, fiscal_year, prev_code, prev_to, prev_text "
                    "FROM icd10_conversion ORDER BY conv_id",
                    "icd10_conversion");
}

class ConversionImport : public ::testing::Test {
 protected:
  QString fixture(const char* name, const QByteArray& bytes) {
    return write_fixture(dir, name, bytes);
  }
  TestClinic clinic;
  QTemporaryDir dir;
};

TEST_F(ConversionImport, TheWorkbookAndItsCsvLoadTheSameRows) {
  // Both files go into the same clinic. The second import must replace the first one's rows, or
  // the table would hold 14 instead of 7.
  for (const auto& [name, bytes] : {std::pair{"table.xlsx", workbook()}, {"table.csv", kCsv}}) {
    SCOPED_TRACE(name);
    const ImportResult r = import_conversion(clinic.db(), fixture(name, bytes));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Counts lines of the table and not stored rows: six lines carry a code, but the one for
    // G56.03 names two previous codes and so stores two rows.
    EXPECT_EQ(r.loaded, 6);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(stored(clinic), kStored);
  }
}

TEST_F(ConversionImport, FilesOfAnotherKindAreRefusedAndLeaveTheTable) {
  ASSERT_TRUE(import_conversion(clinic.db(), fixture("good.csv", kCsv)).ok);
  // Taken after the good import, so that any record added by a refused file shows as a higher
  // count.
  const qint64 records = clinic.count("code_sets");
  QByteArray no_sheet;
  {
    // Builds a sound zip archive without any workbook part, to separate "not an Excel workbook"
    // from "not a readable zip archive". The latter is tested with the first 300 bytes of a
    // workbook, which lack the directory that a zip keeps at its end.
    QTemporaryDir zdir;
    const QByteArray path = QFile::encodeName(zdir.filePath("a.zip"));
    int err = 0;
    zip_t* z = zip_open(path.constData(), ZIP_CREATE, &err);
    const char text[] = "hello";
    zip_file_add(z, "readme.txt", zip_source_buffer(z, text, 5, 0), 0);
    zip_close(z);
    QFile f(QString::fromUtf8(path));
    f.open(QIODevice::ReadOnly);
    no_sheet = f.readAll();
  }
  const struct {
    const char* name;
    QByteArray bytes;
    // The start of the message is compared. Row numbers count from 1 with the heading included, so
    // in bad_code.csv the heading is row 1, M54.50 row 2 and 724.2 row 3.
    const char* error;
  } cases[] = {
      {"2018_I9gem.txt", "0010  A000    00000\r\n0011  A001    00000\r\n",
       "row 1: not the Conversion Table's column names"},
      {"other.csv", "Code,Description\r\nM54.50,Low back pain\r\n",
       "row 1: not the Conversion Table's column names"},
      {"bad_code.csv",
       "Current code assignment,Effective,Previous Code(s) Assignment\r\nM54.50,2021,M54.5\r\n"
       "724.2,2021,M54.5\r\n",
       "row 3: the current code (column 1) is not an ICD-10-CM code"},
      {"bad_year.csv",
       "Current code assignment,Effective,Previous Code(s) Assignment\r\nM54.50,soon,M54.5\r\n",
       "row 2: the effective year (column 2) is not a year"},
      {"unclosed.csv", "Current code assignment,Effective,Previous\r\n\"M54.50,2021\r\n",
       "line 2: a quoted cell is never closed"},
      {"heading_only.csv", "Current code assignment,Effective,Previous Code(s) Assignment\r\n",
       "no codes below the column names"},
      {"readme.xlsx", no_sheet, "it is a zip archive but not an Excel workbook"},
      {"cut.xlsx", workbook().left(300), "it is not a readable zip archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult r = import_conversion(clinic.db(), fixture(c.name, c.bytes));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(c.error)) << r.error.toStdString();
    // In bad_code.csv a good row precedes the bad one, so this also shows that a file is taken
    // whole or not at all.
    EXPECT_EQ(stored(clinic), kStored);
    EXPECT_EQ(clinic.count("code_sets"), records);
  }
}

TEST(ConversionCells, PreviousAssignmentsNameCodesAndRanges) {
  using reference::NamedCodes;
  const struct {
    const char* cell;
    // Each entry is a first and a last code, without dots; an empty last means a single code.
    // "H02.101-H02.106; H02.109" gives a range and a single code, and "I63.-" gives I63 as both
    // ends. Words around the codes are passed over.
    QList<NamedCodes> codes;
  } cases[] = {
      {"M54.5", {{"M545", ""}}},
      {"M79.1  ", {{"M791", ""}}},
      {"G56.01 and G56.02", {{"G5601", ""}, {"G5602", ""}}},
      {"S72.8X1A, S72.8X2A, S72.8X9A", {{"S728X1A", ""}, {"S728X2A", ""}, {"S728X9A", ""}}},
      {"H02.101-H02.106; H02.109", {{"H02101", "H02106"}, {"H02109", ""}}},
      {"M96.89 & Y84.8", {{"M9689", ""}, {"Y848", ""}}},
      {"I63.- and P91.88", {{"I63", "I63"}, {"P9188", ""}}},
      {"Codes in Categories T15-T19", {{"T15", "T19"}}},
      {"None", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(reference::codes_named(c.cell), c.codes);
  }
}

TEST(ConversionCells, EffectiveCellsGiveTheFiscalYear) {
  const struct {
    const char* cell;
    // A plain year gives the fiscal year that begins in its October, so 2021 gives 2022. A large
    // number is a spreadsheet day: 1 April 2020 lies in fiscal year 2020, but 1 October 2023
    // already in 2024. 0 means that the cell holds no year, and 12 is too small for either
    // reading.
    int year;
  } cases[] = {{"2021", 2022},
               {" 2016 ", 2017},
               {"43922", 2020} /* 1 April 2020 */,
               {"44197", 2021} /* 1 January 2021 */,
               {"45200", 2024} /* 1 October 2023 */,
               {"October", 0},
               {"", 0},
               {"12", 0}};
  for (const auto& c : cases) EXPECT_EQ(reference::fiscal_year_of(c.cell), c.year) << c.cell;
}

TEST_F(ConversionImport, EachImportRecordsItsFileAndTheLastOneNamesTheCodeSet) {
  EXPECT_EQ(reference::icd10_code_set_line(clinic.db()),
            "ICD-10-CM: the file the code list came from is not recorded");
  const QByteArray gem = "0010  A000    00000\r\n";
  const QString path = fixture("2018_I9gem.txt", gem);
  // The second allowed here and at the upper bound lets a time stored in whole seconds pass.
  const QDateTime before = wall_now().addSecs(-1);  // stored times are wall-clock values
  ASSERT_TRUE(import_gem(clinic.db(), path).ok);
  const CodeSet s = reference::last_code_set(clinic.db(), "icdgem");
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.file_name, "2018_I9gem.txt");
  EXPECT_EQ(s.file_size, gem.size());
  // Size and checksum are those of the file's raw bytes, with the checksum written as hex text.
  EXPECT_EQ(s.checksum, QCryptographicHash::hash(gem, QCryptographicHash::Sha256).toHex());
  EXPECT_EQ(s.row_count, 1);
  EXPECT_GE(s.loaded_at, before);
  EXPECT_LE(s.loaded_at, wall_now().addSecs(1));
  // Records are kept by table, so loading a GEM says nothing about the ICD-10 list.
  EXPECT_FALSE(reference::last_code_set(clinic.db(), "icd10_import").found);

  // A failed import records nothing.
  ASSERT_FALSE(import_gem(clinic.db(), fixture("bad.txt", "nonsense\n")).ok);
  EXPECT_EQ(clinic.count("code_sets"), 1);
  EXPECT_EQ(reference::last_code_set(clinic.db(), "icdgem").file_name, "2018_I9gem.txt");

  clinic.insert("code_sets", {{"table_name", "icd10_import"},
                              {"file_name", "icdcm_order_2016.txt"},
                              {"loaded_at", QDateTime(QDate(2016, 1, 5), QTime(9, 0))}});
  // The later of two records must be the one named. At 23:30 a shift by an hour to another time
  // zone would turn the date into 3 Jan, so the expected line also shows that the stored time is
  // taken as it stands.
  clinic.insert("code_sets", {{"table_name", "icd10_import"},
                              {"file_name", "icd10cm-order-2026.txt"},
                              {"loaded_at", QDateTime(QDate(2027, 1, 2), QTime(23, 30))}});
  EXPECT_EQ(reference::icd10_code_set_line(clinic.db()),
            "ICD-10-CM: icd10cm-order-2026.txt, loaded 2 Jan 2027");
}

}  // namespace
}  // namespace orx::test
