// The appts_invalid report read back from its PDF.
#include "classes/suite/appts_invalid.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/dates.h"
#include "core/worktable.h"

namespace orx {
namespace {

// Needs the pdftotext program on the path. The last argument, a dash, sends the text to standard
// output, and a form feed ends each page, which the page count below relies on.
QString pdf_text(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  // Also false when the program cannot be started; the empty result then fails the checks on the
  // text.
  if (!p.waitForFinished(20000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ApptsInvalid, EveryRowOnPagesEachWithTheHeading) {
  WorkTable errors("cErrors", {{"pro_name", FieldType::Text, 50},
                               {"ap_date", FieldType::DateTime, 0},
                               {"patient_name", FieldType::Text, 41},
                               {"appt_desc", FieldType::Text, 20},
                               {"errmsg", FieldType::Text, 100}});
  // The zero-padded number makes the names equally long, so none is part of another and finding
  // Patient 149 proves that the last row was printed.
  for (int k = 0; k < 150; ++k)
    errors.append({{"pro_name", "Dr. Marsh"},
                   {"ap_date", wall_time(QDate(2027, 1, 4), QTime(9, 0)).addSecs(60 * k)},
                   {"patient_name", QString("Patient %1").arg(k, 3, 10, QChar('0'))},
                   {"appt_desc", "Adjustment"},
                   {"errmsg", "Dr. Marsh is on holiday"}});
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  ASSERT_EQ(write_appts_invalid(errors, "Riverside Chiropractic", QDate(2027, 1, 1), {}, path), "");
  const QString text = pdf_text(path);
  EXPECT_TRUE(text.contains("From 2027-01-01 on"));
  EXPECT_TRUE(text.contains("Patient 000") && text.contains("Patient 149"));
  EXPECT_EQ(text.count("Dr. Marsh is on holiday"), 150);
  const int pages = int(text.count('\f'));
  EXPECT_GE(pages, 2);
  EXPECT_EQ(text.count("Riverside Chiropractic"), pages);  // the heading on every page

  // The folder no is not created in dir, so the file cannot be opened for writing and the result
  // must be an error text.
  EXPECT_NE(write_appts_invalid(errors, "x", QDate(2027, 1, 1), {}, dir.filePath("no/such.pdf")),
            "");
}

}  // namespace
}  // namespace orx
