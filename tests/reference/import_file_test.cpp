// What both importers share: which files they read, and how a bad line is quoted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "import_fixture.h"
#include "test_clinic.h"

using namespace orx;
using namespace orx::test;

namespace {

// Both tests run the same checks on each importer through the run pointer; table names the table
// that the refusal test counts afterwards.
struct Importer {
  const char* name;
  ImportResult (*run)(Database&, const QString&, const ImportOptions&);
  const char* table;
};
const Importer kImporters[] = {{"import_gem", import_gem, "icdgem"},
                               {"import_icd10", import_icd10, "icd10_import"}};

TEST(ImportFile, OnlyRegularFilesOfAPlausibleSizeAreRead) {
  TestClinic clinic;
  // One row in each importer's table beforehand, so a count of 1 after a refused file shows that
  // the old row was not cleared and none was added.
  clinic.gem("7242", "M545");
  clinic.icd10("M545", "Low back pain");
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe_I9gem.txt");
  // Nothing writes to this pipe, so an importer that opened it for reading before looking at the
  // file type would block here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Sparse: larger than any CMS file without taking the disk space.
  const QString huge = dir.filePath("huge_I9gem.txt");
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused.
    ASSERT_TRUE(f.resize(reference::kMaxFileBytes + 1));
  }
  struct Case {
    QString file;
    const char* says;
  };
  const Case cases[] = {
      {"/dev/zero", "it is a device, not a regular file"},
      {fifo, "it is a pipe, not a regular file"},
      {dir.path(), "it is a folder, not a file"},
      {huge, "it is larger than 64 MB, much more than any CMS file"},
  };
  for (const Importer& imp : kImporters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(imp.name) + " " + c.file.toStdString());
      const ImportResult r = imp.run(clinic.db(), c.file, {});
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, QString("cannot load it: ") + c.says) << r.error.toStdString();
      EXPECT_EQ(clinic.count(imp.table), 1);
    }
  }
}

TEST(ImportFile, BadLineIsQuotedShortAndPrintable) {
  TestClinic clinic;
  QTemporaryDir dir;
  // Terminal escapes, a bell, a NUL, a direction override: none may reach the message.
  const QByteArray bad = QByteArray("7242\x1b[2J\x07", 10) + QByteArray(1, '\0') + "\xE2\x80\xAE" +
                         QByteArray(80, 'x');
  const QString file = write_fixture(dir, "bad.txt", join_lines({bad}));
  for (const Importer& imp : kImporters) {
    SCOPED_TRACE(imp.name);
    const ImportResult r = imp.run(clinic.db(), file, {});
    EXPECT_FALSE(r.ok);
    // The kept text is 60 characters: 7242, a mark for the escape, [2J, four marks and 48 of the
    // 80 x's. The four stand for the bell, two NULs and the override: the length of 10 takes in
    // the literal's own closing NUL, and the override's three UTF-8 bytes decode to one character.
    const QString quoted = "\"7242?[2J????" + QString(48, 'x') + "...\"";
    // Only the start and the end are compared, as the reason between them may differ by importer.
    EXPECT_TRUE(r.error.startsWith("line 1: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(": " + quoted)) << r.error.toStdString();
  }
}

}  // namespace
