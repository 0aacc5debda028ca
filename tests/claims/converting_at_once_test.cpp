// Workstations converting at once, each a process of its own (this test program run again as a
// child): different patients at once lose nothing; all of them on the same patients convert
// each diagnosis once (the claim holds, the compare-and-set refuses the late one); an import
// of the GEM table meanwhile neither waits for nor disturbs them. On a file and on the server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/conversion_writer.h"
#include "classes/conversion/patient_claims.h"
#include "classes/conversion/preparation.h"
#include "classes/reference/gem_import.h"
#include "core/datasession.h"
#include "core/value.h"
#include "support/test_backend.h"
#include "test_clinic.h"

namespace orx {
namespace {

constexpr int kPatients = 24;

// The child: converts every open work-list row of its share of the patients (all of them with
// share "all"), each patient under its claim, then releases it.
TEST(ConvertingWorkstation, DoesItsShare) {
  const QString where = qEnvironmentVariable("ORX_CONVERT_AT");
  if (where.isEmpty()) GTEST_SKIP() << "runs only as a workstation of another test";
  const QStringList share = qEnvironmentVariable("ORX_CONVERT_SHARE").split('/');
  Database db;
  ASSERT_TRUE(test::open_location(db, where)) << db.last_error().toStdString();
  if (share.value(0) == "import") {
    ImportResult r = import_gem(db, qEnvironmentVariable("ORX_CONVERT_FILE"));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return;
  }
  DataSession session;
  obtreatment_diag diag(db, session);
  ConversionWriter writer(db, diag);
  PatientClaims claims(db, "U" + share.join("-"), "WS-" + share.join("-"));
  const auto rows = db.select(
      "SELECT rempat_id, trtplan_id, trtdiag_id, patient_id, org_diag FROM remainingpatdiag "
      "ORDER BY patient_id, rempat_id",
      {}, "cRows", "remainingpatdiag");
  ASSERT_TRUE(rows);
  const qint64 code =
      db.scalar("SELECT diag_id FROM diagnostics WHERE diag_code = 'M545'").toLongLong();
  for (int r = 0; r < rows->physical_count(); ++r) {
    const qint64 patient = to_int(rows->value(r, "patient_id"));
    if (share.value(0) != "all" && patient % share.value(1).toInt() != share.value(0).toInt())
      continue;
    const ClaimResult claim = claims.claim(patient);
    ASSERT_NE(claim.status, ClaimResult::Failed) << claim.error.toStdString();
    if (claim.status == ClaimResult::HeldElsewhere) continue;
    WorkRow row;
    row.rempat_id = to_int(rows->value(r, "rempat_id"));
    row.trtplan_id = to_int(rows->value(r, "trtplan_id"));
    row.trtdiag_id = to_int(rows->value(r, "trtdiag_id"));
    row.org_diag = rows->value(r, "org_diag").toString();
    const WriteResult w = writer.convert(row, code, "M545", 1, 7);
    // Another workstation got there first: told, and nothing written.
    EXPECT_TRUE(w.ok || w.moved_on) << w.error.toStdString();
    claims.release(patient);
  }
}

class ConvertingAtOnce : public ::testing::Test {
 protected:
  void SetUp() override {
    ORX_SKIP_WITHOUT_SERVER();
    const qint64 lumbago = clinic.diag("7242", "Lumbago");
    for (int p = 0; p < kPatients; ++p) {
      const qint64 plan = clinic.plan(clinic.patient(QString("P%1").arg(p), "A"));
      clinic.diagnosis(plan, lumbago, {}, {}, 1);
      clinic.diagnosis(plan, lumbago, {}, {}, 2);
    }
    clinic.gem("7242", "M545");
    clinic.icd10("M545", "Low back pain");
    DataSession s;
    const PreparationResult r = prepare_conversion(clinic.db(), s, QDate::currentDate());
    ASSERT_TRUE(r.ok && r.count == 2 * kPatients) << r.error.toStdString();
  }
  // Starts the workstations together and waits for them all; false when one failed.
  bool run_at_once(const QStringList& shares, const QString& gem_file = {}) {
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& share : shares) {
      auto child = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("ORX_CONVERT_AT", test::location_of(clinic.db(), &env));
      env.insert("ORX_CONVERT_SHARE", share);
      env.insert("ORX_CONVERT_FILE", gem_file);
      env.remove("ORX_TEST_BACKEND");
      child->setProcessEnvironment(env);
      child->setProcessChannelMode(QProcess::MergedChannels);
      child->start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=ConvertingWorkstation.DoesItsShare", "--gtest_brief=1"});
      children.push_back(std::move(child));
    }
    bool ok = true;
    for (auto& child : children) {
      if (!child->waitForFinished(120000) || child->exitCode() != 0) {
        ADD_FAILURE() << child->readAll().toStdString();
        ok = false;
      }
    }
    return ok;
  }
  // Every row converted once: one ICD-10 successor per old diagnosis, no more.
  void expect_each_converted_once() {
    EXPECT_EQ(clinic.count("remainingpatdiag", "converted = FALSE"), 0);
    EXPECT_EQ(clinic.count("treatment_diag", "effective_date IS NOT NULL"), 2 * kPatients);
    EXPECT_EQ(clinic.count("treatment_diag", "ended_date IS NOT NULL"), 2 * kPatients);
    EXPECT_EQ(clinic.count("patient_claims"), 0);
  }

  test::TestClinic clinic;
};

TEST_F(ConvertingAtOnce, DifferentPatientsLoseNothingWhileTheGemTableIsImported) {
  QTemporaryDir dir;
  const QString gem = dir.filePath("gem.txt");
  {
    QFile f(gem);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int code = 1000; code < 3000; ++code) f.write("7242  M545    00000\r\n");
  }
  ASSERT_TRUE(run_at_once({"0/4", "1/4", "2/4", "3/4", "import"}, gem));
  expect_each_converted_once();
  EXPECT_EQ(clinic.count("icdgem"), 2000);
}

TEST_F(ConvertingAtOnce, AllOnTheSamePatientsConvertEachDiagnosisOnce) {
  // Two on a file; eight on the server, which is what several workstations share.
  QStringList shares;
  for (int n = 1; n <= (clinic.db().is_server() ? 8 : 2); ++n) shares << QString("all/%1").arg(n);
  ASSERT_TRUE(run_at_once(shares));
  expect_each_converted_once();
}

}  // namespace
}  // namespace orx
