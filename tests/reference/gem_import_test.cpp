/*
 * Runs import_gem on small fixed-width files in a temporary folder and compares the icdgem and
 * icdgem_backward tables with expected rows. Where an import must fail, the table is filled first,
 * by load_good or a good backward file, so that the test can show the old rows still there. Errors
 * are matched by line number and a piece of their text, so rewording a message in the importer
 * needs the same change here.
 */
#include "classes/reference/gem_import.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "import_fixture.h"
#include "test_clinic.h"

using namespace orx;
using namespace orx::test;

namespace {

// Puts the ICD-9 code in columns 1-5, the ICD-10 code in 7-13 and the flags in 15-19, with blanks
// in 6 and 14: 19 bytes in all. leftJustified pads but does not cut, so a code longer than its
// field would shift the columns after it.
QByteArray gem_line(const char* icd9, const char* icd10, const char* flags) {
  return QByteArray(icd9).leftJustified(5, ' ') + ' ' + QByteArray(icd10).leftJustified(7, ' ') +
         ' ' + flags;
}

// 7840 appears twice because one source code may have several targets, and both pairs must be
// kept. The NoDx line has column 16 set and yields no row, so five lines give the four of
// kGoodRows.
const QList<QByteArray> kGoodLines = {
    gem_line("0010", "A000", "00000"),   gem_line("7840", "G441", "10000"),
    gem_line("7840", "R51", "10000"),    gem_line("E0000", "NoDx", "11000"),
    gem_line("V7242", "Z0000", "10000"),
};
const Rows kGoodRows = {"0010|A000|00000", "7840|G441|10000", "7840|R51|10000",
                        "V7242|Z0000|10000"};

Rows gem_rows(TestClinic& clinic) {
  return table_rows(clinic.db(), "SELECT icd9, icd10, flags FROM icdgem ORDER BY gem_id", "icdgem");
}

class GemImport : public ::testing::Test {
 protected:
  // Each call overwrites the same file, so a test must import it before writing the next. The
  // backward tests use this name too, so the file's content has to decide which table is filled.
  QString fixture(const QByteArray& bytes) {
    return write_fixture(dir_, "fixture_I9gem.txt", bytes);
  }
  // Loads the good fixture so that a failing import afterwards has rows to leave alone.
  void load_good() {
    const ImportResult r = import_gem(clinic_.db(), fixture(join_lines(kGoodLines)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(gem_rows(clinic_), kGoodRows);
  }

  TestClinic clinic_;
  QTemporaryDir dir_;
};

TEST_F(GemImport, LoadsPairsWithAnyLineEndAndSkipsNoDx) {
  struct Variant {
    const char* end;
    bool last_end;
  };
  // The four variants go into the same table, so each pass after the first also shows that old
  // rows are replaced: if they were kept, the second pass would find eight.
  for (const Variant v :
       {Variant{"\n", true}, Variant{"\r\n", true}, Variant{"\n", false}, Variant{"\r\n", false}}) {
    SCOPED_TRACE(testing::Message() << (v.end[0] == '\r' ? "CRLF" : "LF")
                                    << (v.last_end ? "" : " without a last line end"));
    const ImportResult r =
        import_gem(clinic_.db(), fixture(join_lines(kGoodLines, v.end, v.last_end)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.loaded, 4);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(gem_rows(clinic_), kGoodRows);
  }
}

TEST_F(GemImport, ToleratesTrailingBlanksAndBlankLinesAtTheEnd) {
  QList<QByteArray> lines = kGoodLines;
  lines[1] += "   ";
  lines[2] += " \r";
  // After the last pair come an empty line, one of blanks and another empty one. They are accepted
  // here at the end, while an empty line between pairs is an error, as the malformed cases below
  // show.
  const ImportResult r = import_gem(clinic_.db(), fixture(join_lines(lines) + "\n  \r\n\n"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(gem_rows(clinic_), kGoodRows);
}

TEST_F(GemImport, ReplacesEveryEarlierRow) {
  load_good();
  const ImportResult r = import_gem(clinic_.db(), fixture(gem_line("7242", "M545", "00000")));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(gem_rows(clinic_), Rows{"7242|M545|00000"});
}

TEST_F(GemImport, MalformedLineFailsWithItsNumberAndLeavesTheTable) {
  load_good();
  struct Case {
    QByteArray line;
    const char* says;
  };
  // Lengths count bytes: flags of 0000 leave 18 instead of 19, but the two-byte letter after M5
  // still gives 19, so only the check of the code can refuse that line. Flag and target must agree
  // in both directions: NoDx with 00000 fails, and so does M545 with 01000.
  const Case cases[] = {
      {"7242  M545    0000", "has 18"},
      {"7242  M545    000000", "has 20"},
      {"7242  M545    0a000", "five digits"},
      {"7242  M545    20000", "five digits"},
      {"      M545    00000", "ICD-9 code (columns 1-5) is missing"},
      {"7242          00000", "ICD-10 code (columns 7-13) is missing"},
      {"72 42 M545    00000", "ICD-9 code (columns 1-5) is not a left-justified code"},
      {"7242    M545  00000", "ICD-10 code (columns 7-13) is not a left-justified code"},
      {"7242  M5\xC3\xA9    00000", "ICD-10 code (columns 7-13) is not"},
      {"7242\t M545    00000", "ICD-9 code (columns 1-5) is not"},
      {"7242 XM545    00000", "column 6"},
      {"7242  M545   X00000", "column 14"},
      {"7242  NoDx    00000", "no-map flag (column 16) is not set"},
      {"7242  M545    01000", "no-map flag (column 16) is set but the target is not NoDx"},
      {"", "empty"},
      // Sources that are not ICD-9 codes: the reverse GEM's first field is an ICD-10 code.
      {"A000    0010  00000", "ICD-10 to ICD-9 GEM"},
      {"M5450 M545    00000", "ICD-10 to ICD-9 GEM"},
      {"72    M545    00000", "(columns 1-5) is not an ICD-9 code"},
      {"V12X  M545    00000", "(columns 1-5) is not an ICD-9 code"},
      {"E12A  M545    00000", "(columns 1-5) is not an ICD-9 code"},
      // Targets that are not ICD-10 codes.
      {"7242  7240    00000", "(columns 7-13) is not an ICD-10-CM code"},
      {"7242  M5      00000", "(columns 7-13) is not an ICD-10-CM code"},
      {"7242  5M45    00000", "(columns 7-13) is not an ICD-10-CM code"},
      {"7242  M545    00000" + QByteArray(1000, 'x'), "more than the 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.left(40).toStdString());
    QList<QByteArray> lines = kGoodLines;
    // Index 2 makes it the third line, with good lines before and after it, so an importer that
    // wrote rows while still reading would have changed the table.
    lines.insert(2, c.line);
    const ImportResult r = import_gem(clinic_.db(), fixture(join_lines(lines, "\r\n")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("line 3: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_EQ(r.loaded, 0);
    EXPECT_EQ(gem_rows(clinic_), kGoodRows);
  }
}

TEST_F(GemImport, StoresCodesUpperCased) {
  const ImportResult r =
      import_gem(clinic_.db(), fixture(join_lines({gem_line("v7242", "z0000", "10000"),
                                                   gem_line("e9350", "t401x5a", "10000"),
                                                   gem_line("0000", "nodx", "11000")})));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(gem_rows(clinic_), (Rows{"V7242|Z0000|10000", "E9350|T401X5A|10000"}));
}

TEST_F(GemImport, FileWithoutPairsIsAnError) {
  load_good();
  // An empty file, one of line ends only, and one whose sole line maps to nothing. These must fail
  // rather than succeed with zero rows, which would leave the table empty.
  for (const QByteArray& bytes :
       {QByteArray(), QByteArray("\r\n\n"), join_lines({gem_line("E0000", "NoDx", "11000")})}) {
    SCOPED_TRACE(bytes.toStdString());
    const ImportResult r = import_gem(clinic_.db(), fixture(bytes));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("no GEM rows")) << r.error.toStdString();
    EXPECT_EQ(gem_rows(clinic_), kGoodRows);
  }
}

TEST_F(GemImport, MissingFileIsAnError) {
  load_good();
  const QString missing = dir_.filePath("absent_I9gem.txt");
  const ImportResult r = import_gem(clinic_.db(), missing);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith("cannot open it: ")) << r.error.toStdString();
  EXPECT_EQ(gem_rows(clinic_), kGoodRows);
}

TEST_F(GemImport, FailedWriteRollsBackTheDeleteAndEarlierInserts) {
  load_good();
  // The third insert of the new file fails inside the transaction.
  ASSERT_GE(
      clinic_.db().exec(clinic_.db().is_server()
                            ? "ALTER TABLE icdgem ADD CONSTRAINT refused CHECK (icd9 <> '9999')"
                            : "CREATE TRIGGER refuse_9999 BEFORE INSERT ON icdgem "
                              "WHEN NEW.icd9 = '9999' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
      0);
  // The database's refusal carries the word refused, from the constraint's name or from the
  // trigger's message. 7242 and 7241 come before 9999, so the old rows can only be back if both
  // inserts and the delete were undone.
  const ImportResult r = import_gem(
      clinic_.db(),
      fixture(join_lines({gem_line("7242", "M545", "00000"), gem_line("7241", "M546", "00000"),
                          gem_line("9999", "Z0000", "00000")})));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("refused")) << r.error.toStdString();
  EXPECT_FALSE(r.error.contains("INSERT")) << r.error.toStdString();
  // Later writes on this connection would join a transaction left open, so the failed import must
  // have closed its own.
  EXPECT_EQ(clinic_.db().transaction_depth(), 0);
  EXPECT_EQ(gem_rows(clinic_), kGoodRows);
}

TEST_F(GemImport, FullDiskIsSaidAndLeavesTheTable) {
  if (clinic_.db().is_server()) GTEST_SKIP() << "a file that may not grow is a local file's case";
  load_good();
  QList<QByteArray> lines;
  for (int code = 10000; code < 14000; ++code)
    lines << gem_line(QByteArray::number(code).constData(), "M545", "00000");
  // The database file may not grow, as on a full disk.
  const qint64 pages = clinic_.db().scalar("PRAGMA page_count").toLongLong();
  // SQLite applies this limit per connection, so it takes effect only because import_gem writes
  // through the same clinic_.db(). The 4000 lines, codes 10000 to 13999, are there to need new
  // pages.
  ASSERT_GE(clinic_.db().exec(QString("PRAGMA max_page_count = %1").arg(pages)), 0);
  const ImportResult r = import_gem(clinic_.db(), fixture(join_lines(lines)));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith("cannot write icdgem: disk full")) << r.error.toStdString();
  EXPECT_EQ(r.error.count('\n'), 0);
  EXPECT_EQ(gem_rows(clinic_), kGoodRows);
}

TEST_F(GemImport, DottedWritesBothCodesDotted) {
  ImportOptions opt;
  opt.dotted = true;
  const ImportResult r = import_gem(clinic_.db(), fixture(join_lines(kGoodLines)), opt);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // The dot goes after the third character of these codes, so 0010 becomes 001.0 and V7242 becomes
  // V72.42. R51 has nothing after its third character and gets no dot.
  EXPECT_EQ(gem_rows(clinic_), (Rows{"001.0|A00.0|00000", "784.0|G44.1|10000", "784.0|R51|10000",
                                     "V72.42|Z00.00|10000"}));
}

TEST_F(GemImport, ProgressRunsFromZeroToTheRowsWritten) {
  std::vector<std::pair<qint64, qint64>> calls;
  ImportOptions opt;
  opt.progress = [&](qint64 done, qint64 total) { calls.emplace_back(done, total); };
  const ImportResult r = import_gem(clinic_.db(), fixture(join_lines(kGoodLines)), opt);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_GE(calls.size(), 2u);
  // The total counts rows to write, not lines: the file has five, but the NoDx line is left out.
  // Between the two ends the count may repeat but not fall, so the importer is free in how often
  // it reports.
  EXPECT_EQ(calls.front(), std::make_pair(qint64(0), qint64(4)));
  EXPECT_EQ(calls.back(), std::make_pair(qint64(4), qint64(4)));
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_LE(calls[i - 1].first, calls[i].first);
}

// The mirror of gem_line: ICD-10 in columns 1-7, a blank in 8, ICD-9 in 9-13. The length is again
// 19 bytes and the flags stay in 15-19, so neither tells the two layouts apart.
QByteArray backward_line(const char* icd10, const char* icd9, const char* flags) {
  return QByteArray(icd10).leftJustified(7, ' ') + ' ' + QByteArray(icd9).leftJustified(5, ' ') +
         ' ' + flags;
}

Rows backward_rows(TestClinic& clinic) {
  return table_rows(clinic.db(), "SELECT icd10, icd9, flags FROM icdgem_backward ORDER BY gemb_id",
                    "icdgem_backward");
}

const QList<QByteArray> kBackwardLines = {
    backward_line("G5601", "3540", "10000"),
    backward_line("S161XXA", "8470", "10000"),
    backward_line("Z0000", "NoDx", "11000"),
    backward_line("m5431", "7243", "10000"),
};
const Rows kBackwardRows = {"G5601|3540|10000", "S161XXA|8470|10000", "M5431|7243|10000"};

TEST_F(GemImport, TheBackwardFileFillsItsOwnTableAndLeavesTheForwardOne) {
  load_good();
  const ImportResult r = import_gem(clinic_.db(), fixture(join_lines(kBackwardLines, "\r\n")));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.table, "icdgem_backward");
  EXPECT_EQ(r.loaded, 3);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(backward_rows(clinic_), kBackwardRows);
  EXPECT_EQ(gem_rows(clinic_), kGoodRows);
  // A forward file again replaces only the forward table.
  ASSERT_TRUE(import_gem(clinic_.db(), fixture(gem_line("7242", "M545", "00000"))).ok);
  EXPECT_EQ(backward_rows(clinic_), kBackwardRows);
}

TEST_F(GemImport, ABadLineOfABackwardFileFailsItAndLeavesTheTable) {
  ASSERT_TRUE(import_gem(clinic_.db(), fixture(join_lines(kBackwardLines))).ok);
  // Read as a backward line, the forward one has 7242, two blanks and an M in columns 1-7, which
  // is not a left-justified code.
  const struct {
    QByteArray line;
    const char* says;
  } cases[] = {
      // A forward line among backward ones: the file is of neither kind.
      {gem_line("7242", "M545", "00000"), "ICD-10 code (columns 1-7) is not"},
      {"S161XXAX3540  10000", "column 8"},
      {"G5601   35A0  10000", "ICD-9 code (columns 9-13) is not an ICD-9 code"},
      {"G5601   NoDx  10000", "no-map flag (column 16) is not set"},
      {"G5601   3540  01000", "no-map flag (column 16) is set"},
      {"G5601         10000", "ICD-9 code (columns 9-13) is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    QList<QByteArray> lines = kBackwardLines;
    // Goes in second, so that the file still opens with a backward line.
    lines.insert(1, c.line);
    const ImportResult r = import_gem(clinic_.db(), fixture(join_lines(lines)));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("line 2: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_EQ(backward_rows(clinic_), kBackwardRows);
  }
}

}  // namespace
