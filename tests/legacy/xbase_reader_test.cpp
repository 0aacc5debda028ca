/*
 * Checks the xBase reader against dbfread, an independent reader, and against values written out
 * by hand. Fixture files are generated once for the suite and shared by its tests; the container
 * test makes its own set. Each cell read is turned into a tagged JSON value and compared with the
 * one at the same row and column of dbfread's output. Further tests pin exact values and the long
 * field names held in the container.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <ctime>

#include "core/dates.h"
#include "db/xbase_container.h"
#include "db/xbase_table.h"
#include "legacy_fixture.h"

using namespace orx;
using namespace orx::test;

namespace {

// Our value in the form the fixture script gives dbfread's.
QJsonValue as_reference(const QVariant& v) {
  // Must come before the type switch: a null QVariant keeps its type, so a null Bool would
  // otherwise come out as false.
  if (v.isNull()) return QJsonValue::Null;
  switch (v.typeId()) {
    case QMetaType::Bool:
      // The one-letter key keeps types apart: a date and a text with the same characters do not
      // compare equal.
      return QJsonObject{{"l", v.toBool()}};
    case QMetaType::LongLong:
    case QMetaType::Double: {
      // As Python's repr of a float.
      QString n = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
      // Whole numbers gain a fraction, so 45 becomes "45.0" while 45.5 stays "45.5"; exponent
      // forms are left alone.
      if (!n.contains('.') && !n.contains('e')) n += ".0";
      return QJsonObject{{"n", n}};
    }
    case QMetaType::QDate:
      return QJsonObject{{"d", format_date(v.toDate())}};
    case QMetaType::QDateTime:
      return QJsonObject{{"t", format_datetime(v.toDateTime())}};
    case QMetaType::QByteArray:
      return QJsonObject{{"b", QString::fromLatin1(v.toByteArray().toHex())}};
    default:
      return QJsonObject{{"s", v.toString()}};
  }
}

class XbaseReader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    make_fixtures("formats", dir_->path());
  }
  // Deleting the QTemporaryDir also removes the fixture files from disk.
  static void TearDownTestSuite() { delete dir_; }
  static QString file(const QString& name) { return dir_->filePath(name); }
  static QTemporaryDir* dir_;
};
QTemporaryDir* XbaseReader::dir_ = nullptr;

struct Null {
  // Zero-based, as it is matched against the count of rows that next() has returned.
  int row;  // among the rows that are not deleted
  // Lower case, because it is compared with the lowered field names.
  const char* field;
};

struct FormatCase {
  const char* file;
  unsigned char version;
  const char* code_page;
  qint64 deleted;
  std::vector<Null> nulls;  // null flags dbfread does not read
};

TEST_F(XbaseReader, ReadsEveryFormatAndFieldTypeAsDbfreadDoes) {
  // Read in a zone where 2015-03-08 02:30 does not exist: a stored time is a wall clock.
  qputenv("TZ", "America/Toronto");
  // The C library picks up the changed TZ here; the setting then stays in force for the rest of
  // the process.
  tzset();
  const std::vector<FormatCase> cases = {
      {"vfp_types.dbf",
       0x30,
       "CP1252",
       1,
       {{1, "nul_c"}, {1, "nul_d"}, {1, "nul_i"}, {1, "nul_v"}}},
      {"fp2_437.dbf", 0xF5, "CP437", 0, {}},
      {"fp2_850.dbf", 0xF5, "CP850", 0, {}},
      {"db3_850.dbf", 0x83, "CP850", 0, {}},
      {"db3_plain.dbf", 0x03, "CP1252", 0, {}},
      {"vfp_1250.dbf", 0x30, "CP1250", 0, {}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.file);
    XbaseTable t;
    ASSERT_TRUE(t.open(file(c.file))) << t.error().toStdString();
    EXPECT_EQ(t.version(), c.version);
    EXPECT_EQ(t.code_page().name(), c.code_page);
    const QJsonObject ref = dbfread_rows(file(c.file));
    QStringList names;
    for (const XbaseField& f : t.fields()) names << f.name.toLower();
    QStringList ref_names;
    for (const QJsonValue& n : ref["fields"].toArray()) ref_names << n.toString();
    // Fatal on a mismatch, since the cells below are paired by position alone.
    ASSERT_EQ(names, ref_names);
    const QJsonArray rows = ref["rows"].toArray();
    QVariantList row;
    int r = 0;
    for (; t.next(&row); ++r) {
      // Guards the index into the reference rows when the reader returns too many; the count after
      // the loop catches too few.
      ASSERT_LT(r, rows.size());
      const QJsonArray expected = rows[r].toArray();
      for (int i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(QString("row %1, field %2").arg(r).arg(names[i]).toStdString());
        // For a listed cell dbfread's value is no guide, so only nullness is checked.
        const bool flagged = std::any_of(c.nulls.begin(), c.nulls.end(), [&](const Null& n) {
          return n.row == r && names[i] == n.field;
        });
        if (flagged)
          EXPECT_TRUE(row[i].isNull()) << row[i].toString().toStdString();
        else
          EXPECT_EQ(as_reference(row[i]), expected[i])
              << QJsonDocument(QJsonArray{as_reference(row[i])}).toJson().toStdString();
      }
    }
    // A read that stops early on an error also ends the loop, so the error text is checked
    // separately.
    EXPECT_TRUE(t.error().isEmpty()) << t.error().toStdString();
    EXPECT_EQ(r, rows.size());
    EXPECT_EQ(t.deleted(), c.deleted);
  }
}

// The values a wrong reader most often spoils, read back exactly.
TEST_F(XbaseReader, KeepsCurrencyTextsAndDateTimesExactly) {
  XbaseTable t;
  ASSERT_TRUE(t.open(file("vfp_types.dbf"))) << t.error().toStdString();
  QVariantList first, second;
  ASSERT_TRUE(t.next(&first));
  ASSERT_TRUE(t.next(&second));
  auto at = [&](const QVariantList& row, const char* name) {
    for (int i = 0; i < t.fields().size(); ++i)
      if (t.fields()[i].name.compare(name, Qt::CaseInsensitive) == 0) return row[i];
    ADD_FAILURE() << name;
    return QVariant();
  };
  EXPECT_EQ(at(first, "price").toDouble(), 45.50);
  EXPECT_EQ(at(second, "price").toDouble(), -1.2345);
  EXPECT_EQ(at(first, "name").toString(), QString("Ménière"));
  EXPECT_EQ(at(first, "note").toString(), QString("short"));  // a V field shorter than its width
  // The explicit length keeps the trailing zero byte in the comparison; a plain literal would end
  // at "ab".
  EXPECT_EQ(at(first, "raw").toByteArray(), QByteArray("ab\0", 3));
  EXPECT_EQ(format_datetime(at(first, "stamp").toDateTime()), "2015-09-30 14:05:07");
  EXPECT_TRUE(at(second, "maybe").isNull()) << "a logical '?' holds no value";
  EXPECT_EQ(at(second, "maybe").typeId(), QMetaType::Bool);
}

TEST_F(XbaseReader, ContainerGivesTheLongFieldNamesInOrder) {
  QTemporaryDir clinic;
  make_fixtures("clinic", clinic.path());
  XbaseContainer c;
  QString error;
  ASSERT_TRUE(c.read(clinic.filePath("orxdb.dbc"), &error)) << error.toStdString();
  EXPECT_EQ(c.tables(), QStringList({"patients", "treatment_diag", "recalls"}));
  // Asked for in upper case though tables() lists it in lower case: the lookup ignores case.
  EXPECT_EQ(c.fields_of("TREATMENT_DIAG"),
            QStringList({"trtdiag_id", "trtplan_id", "diag_id", "disp_order", "effective_date",
                         "ended_date", "entered_by", "entered_date"}));
  EXPECT_TRUE(c.fields_of("icdgem").isEmpty());
  XbaseTable t;
  ASSERT_TRUE(t.open(clinic.filePath("treatment_diag.dbf")));
  // Field names in the table itself stop at 10 characters, so "effective_date", index 4 above, is
  // cut to "effective_"; the full name comes from the container.
  EXPECT_EQ(t.fields()[4].name.toLower(), "effective_");
}

}  // namespace
