// Two workstations on one patient: the other one is a second process on the same data folder
// (this test program run again as a child), which converts, ends or undoes while this one has
// the picker open. No choice here may write over what the other stored, nor add a second
// ICD-10 row for one diagnosis.
#include <QProcess>

#include "screens_fixture.h"
#include "support/test_backend.h"

namespace orx::test {
namespace {

constexpr int kIcd9 = 0, kDesc = 1, kIcd10 = 2, kComplete = 3;
const char* kChildFolder = "ORX_CHILD_FOLDER";

int row_of(icdpicker& p, const QString& icd9) {
  return row_showing(child<mygrid>(p, "grdPatDiag"), kIcd9, icd9);
}

// The child's side: opens the patient's picker on the folder, does one thing and leaves by the
// exit button, as staff at the other workstation would.
TEST(OtherWorkstation, DoesWhatItIsTold) {
  const QString folder = qEnvironmentVariable(kChildFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the second workstation of another test";
  const QStringList what = qEnvironmentVariable("ORX_CHILD_DO").split(':');
  ASSERT_GE(what.size(), 3);
  Database db;
  ASSERT_TRUE(open_location(db, folder)) << db.last_error().toStdString();
  Session session(db);
  ASSERT_TRUE(start_session(session));
  session.db.log_user_id = 99;
  session.oUser.user_valid = true;
  {
    ScriptedUi ui;
    icdpicker p(session, what[1].toLongLong());
    p.show();
    settle();
    const int row = row_of(p, what[2]);
    ASSERT_GE(row, 0);
    if (what[0] == "undo") {
      click_cell(child<mygrid>(p, "grdPatDiag"), row, kComplete);
    } else {
      click_cell(child<mygrid>(p, "grdPatDiag"), row, kDesc);
      if (what[0] == "end") {
        QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
      } else {
        const int match = row_showing(child<mygrid>(p, "grdMatch"), 0, what[3]);
        ASSERT_GE(match, 0);
        click_cell(child<mygrid>(p, "grdMatch"), match, 1);
      }
    }
    p.bExit_Click();
    EXPECT_TRUE(ui.messages().empty());
  }
  release_session(session);
}

class TwoWorkstations : public ConversionFixture {
 protected:
  // Runs the other workstation to its end; false when it failed.
  bool other_workstation(const QString& what) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildFolder, location_of(clinic.db(), &env));
    env.insert("ORX_CHILD_DO", what);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OtherWorkstation.DoesWhatItIsTold", "--gtest_brief=1"});
    if (!child.waitForFinished(120000)) return false;
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                    out.contains("1 test");
    if (!ok) ADD_FAILURE() << out.toStdString();
    return ok;
  }
  static bool ticked(icdpicker& p, int row) {
    return child<mygrid>(p, "grdPatDiag")
               ->model()
               ->index(row, kComplete)
               .data(Qt::CheckStateRole)
               .toInt() == Qt::Checked;
  }
  qint64 added_rows() {
    return to_int(clinic.db().scalar(
        "SELECT count(*) FROM treatment_diag WHERE effective_date = '2015-10-01'"));
  }
};

TEST_F(TwoWorkstations, AStaleChoiceIsRefusedAndShowsWhatTheOtherStored) {
  const QString lumbago = QString("convert:%1:7242:M545").arg(ann);
  const struct {
    const char* what;
    std::function<void(icdpicker&)> act;
  } stale_choices[] = {
      {"a match",
       [](icdpicker& p) {
         click_cell(child<mygrid>(p, "grdPatDiag"), row_of(p, "7242"), kDesc);
         click_cell(child<mygrid>(p, "grdMatch"),
                    row_showing(child<mygrid>(p, "grdMatch"), 0, "M5450"), 1);
       }},
      {"End",
       [](icdpicker& p) {
         click_cell(child<mygrid>(p, "grdPatDiag"), row_of(p, "7242"), kDesc);
         QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
       }},
  };
  for (const auto& c : stale_choices) {
    SCOPED_TRACE(c.what);
    ScriptedUi ui;
    auto p = open_picker(ann);
    ASSERT_TRUE(other_workstation(lumbago));
    const StoredWorkRow theirs = stored(ann_lumbago);
    ASSERT_EQ(theirs.new_diag, "M545");
    c.act(*p);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.contains("7242 was changed at another workstation"))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(stored(ann_lumbago), theirs);
    EXPECT_EQ(added_rows(), 1);
    // The screen now shows their state, so that what is done next starts from it.
    const int row = row_of(*p, "7242");
    EXPECT_EQ(child<mygrid>(p, "grdPatDiag")->model()->index(row, kIcd10).data().toString(),
              "M545");
    EXPECT_TRUE(ticked(*p, row));
    // Undoing it from here is now a sound choice and removes their row: one undo, no orphan.
    click_cell(child<mygrid>(p, "grdPatDiag"), row, kComplete);
    EXPECT_EQ(stored(ann_lumbago), StoredWorkRow{});
    EXPECT_EQ(added_rows(), 0);
    p->bExit_Click();
    EXPECT_FALSE(p->isVisible());
  }
}

TEST_F(TwoWorkstations, ExitNeverWritesOverTheOthersRows) {
  ScriptedUi ui;
  auto p = open_picker(ann);
  click_cell(child<mygrid>(p, "grdPatDiag"), row_of(*p, "7231"), kDesc);
  QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
  // The other workstation converts one row and opens again the one ended here.
  ASSERT_TRUE(other_workstation(QString("convert:%1:7242:M545").arg(ann)));
  ASSERT_TRUE(other_workstation(QString("undo:%1:7231").arg(ann)));
  const StoredWorkRow lumbago = stored(ann_lumbago);
  p->bExit_Click();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_TRUE(ui.messages()[0].text.contains("7231, 7242")) << ui.messages()[0].text.toStdString();
  EXPECT_TRUE(p->isVisible());  // stays, showing what changed
  EXPECT_EQ(stored(ann_lumbago), lumbago);
  EXPECT_EQ(stored(ann_cervicalgia), StoredWorkRow{});
  EXPECT_FALSE(ticked(*p, row_of(*p, "7231")));
  EXPECT_TRUE(ticked(*p, row_of(*p, "7242")));
  // Nothing differs any more: the exit closes.
  p->bExit_Click();
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(added_rows(), 1);
}

TEST_F(TwoWorkstations, UntickingARowTheOtherOpenedAgainIsRefused) {
  ScriptedUi ui;
  auto p = open_picker(ann);
  click_cell(child<mygrid>(p, "grdPatDiag"), row_of(*p, "7242"), kDesc);
  click_cell(child<mygrid>(p, "grdMatch"), 0, 1);
  ASSERT_EQ(added_rows(), 1);
  ASSERT_TRUE(other_workstation(QString("undo:%1:7242").arg(ann)));
  ASSERT_TRUE(other_workstation(QString("convert:%1:7242:M5450").arg(ann)));
  const StoredWorkRow theirs = stored(ann_lumbago);
  click_cell(child<mygrid>(p, "grdPatDiag"), row_of(*p, "7242"), kComplete);
  ASSERT_EQ(ui.messages().size(), 1u);
  // Their added row stays: undoing it here would have deleted the row this screen added, which
  // is gone, and left theirs without a work row pointing at it.
  EXPECT_EQ(stored(ann_lumbago), theirs);
  EXPECT_EQ(added_rows(), 1);
  EXPECT_EQ(plan_diag(theirs.newtrtdiag).code, "M5450");
}

}  // namespace
}  // namespace orx::test
