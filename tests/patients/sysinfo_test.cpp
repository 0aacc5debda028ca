// The system-information record: load in every data mode and the field lookup.
#include <gtest/gtest.h>

#include "classes/business/obsysinfo.h"
#include "core/value.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// A command object answering by script: fails with or without a message, or leaves rows.
class ScriptedCommand : public SqlCommand {
 public:
  // A new object succeeds with no rows; a test changes these fields between calls to choose the
  // next answer.
  bool ok = true;
  QString error;
  int rows = 0;
  QStringList statements;
  bool execute(const QString& select, const QString& cursor, DataSession& session) override {
    statements << select;
    // Set before ok is looked at, so a failure can come with or without a text and a success can
    // clear the one before.
    cErrorMsg = error;
    if (!ok) return false;
    // Success makes the cursor even for 0 rows, so the caller meets an empty result and not a
    // missing cursor.
    auto t = session.create(
        cursor, {{"co_name", FieldType::Text, 50}, {"first_find", FieldType::Integer, 0}});
    // The rows differ, "Remote 0" with 3 and "Remote 1" with 4, so a test can tell which one was
    // taken.
    for (int i = 0; i < rows; ++i)
      t->append({{"co_name", QString("Remote %1").arg(i)}, {"first_find", 3 + i}});
    return true;
  }
};

class Sysinfo : public ::testing::Test {
 protected:
  test::TestClinic clinic;
  DataSession session;
  obsysinfo sysinfo{clinic.db(), session};
};

TEST_F(Sysinfo, LocalLoadTakesTheRecordOrReportsItMissing) {
  EXPECT_FALSE(sysinfo.load());
  EXPECT_EQ(sysinfo.cErrorMsg, "GetRecord - Record not found.");
  EXPECT_TRUE(sysinfo.oData.has("first_find"));  // blank values, not an empty record
  EXPECT_EQ(to_int(sysinfo.oData.value("first_find")), 0);
  // The field exists but there is no record to read, so the answer is a logical false and not the
  // blank value 0.
  EXPECT_EQ(sysinfo.lookup_field("first_find"), QVariant(false));

  clinic.insert("sysinfo", {{"co_name", "Clinic"}, {"first_find", 2}, {"no_gradient", true}});
  // The stored row is loaded although neither argument was taken from it.
  EXPECT_TRUE(sysinfo.load(QVariant(17), QVariant("ignored")));
  EXPECT_FALSE(sysinfo.lError);
  // The failed load above left its message here; a successful one has to clear it.
  EXPECT_EQ(sysinfo.cErrorMsg, "");
  EXPECT_EQ(sysinfo.nUpdateMode, 1);
  EXPECT_EQ(to_int(sysinfo.oData.value("first_find")), 2);
  EXPECT_TRUE(to_bool(sysinfo.oOrigData.value("no_gradient")));

  // Loaded values are kept, so a save writes only what changed.
  sysinfo.oData.set("first_find", 4);
  EXPECT_TRUE(sysinfo.Save());
  EXPECT_EQ(clinic.db().scalar("SELECT first_find FROM sysinfo").toInt(), 4);
}

TEST_F(Sysinfo, SaveWritesTheCompanyNameItIsKeyedBy) {
  sysinfo.GetBlankRecord();
  sysinfo.oData.set("co_name", "Riverside Chiropractic");
  sysinfo.oData.set("first_find", 1);
  ASSERT_TRUE(sysinfo.Save()) << sysinfo.cErrorMsg.toStdString();
  EXPECT_EQ(clinic.db().scalar("SELECT co_name FROM sysinfo").toString(), "Riverside Chiropractic");

  // A rename reaches the stored row, cut to the field's width.
  const QString longer = "Riverside Chiropractic and Wellness of the Lower Valley";
  ASSERT_TRUE(sysinfo.load());
  sysinfo.oData.set("co_name", longer);
  ASSERT_TRUE(sysinfo.Save()) << sysinfo.cErrorMsg.toStdString();
  // Still one row: the save found the old row although the name it is keyed by had changed, and
  // did not add a second.
  EXPECT_EQ(clinic.count("sysinfo"), 1);
  // The new name has 55 characters, so the stored one ends after "Lower V".
  EXPECT_EQ(clinic.db().scalar("SELECT co_name FROM sysinfo").toString(), longer.left(50));
  // The rename is logged once; the first save of the new record adds no 'Chg' entry for this
  // field.
  EXPECT_EQ(clinic.count("userlog", "mod_field = 'co_name' AND user_action = 'Chg'"), 1);

  // A record an older program left without a name can be given one.
  ASSERT_GE(clinic.db().exec("UPDATE sysinfo SET co_name = NULL"), 0);
  ASSERT_TRUE(sysinfo.load());
  sysinfo.oData.set("co_name", "Named");
  ASSERT_TRUE(sysinfo.Save()) << sysinfo.cErrorMsg.toStdString();
  EXPECT_EQ(clinic.db().scalar("SELECT co_name FROM sysinfo").toString(), "Named");
}

TEST_F(Sysinfo, RemoteModesUseTheCommandObject) {
  // The test keeps its own pointer, so it can change the script after sysinfo has been given the
  // object.
  auto command = std::make_shared<ScriptedCommand>();
  sysinfo.ndatamode = obsysinfo::kServerMode;
  EXPECT_FALSE(sysinfo.load());
  EXPECT_EQ(sysinfo.cErrorMsg, "No SQL command object");

  sysinfo.oSQL = command;
  command->ok = false;
  command->error = "connection lost";
  EXPECT_FALSE(sysinfo.load());
  EXPECT_EQ(sysinfo.cErrorMsg, "connection lost");
  // A failure without a text must report an empty message, not "connection lost" from the call
  // before.
  command->error.clear();
  EXPECT_FALSE(sysinfo.load());
  EXPECT_EQ(sysinfo.cErrorMsg, "");

  command->ok = true;
  sysinfo.ndatamode = obsysinfo::kHttpMode;
  // The command succeeds but returns no rows, which counts as a failed load with a message of its
  // own.
  EXPECT_FALSE(sysinfo.load());
  EXPECT_EQ(sysinfo.cErrorMsg, "No match found.");
  command->rows = 2;
  EXPECT_TRUE(sysinfo.load());
  // Of two rows the first is taken, for the current and the original values alike.
  EXPECT_EQ(to_text(sysinfo.oData.value("co_name")), "Remote 0");
  EXPECT_EQ(to_int(sysinfo.oOrigData.value("first_find")), 3);
  EXPECT_EQ(command->statements.last(), "SELECT * FROM sysinfo");
}

TEST_F(Sysinfo, LookupFieldTakesOnlyFieldsOfTheTable) {
  clinic.insert("sysinfo", {{"co_name", "Clinic"}, {"first_find", 5}, {"auto_shutdown", true}});
  EXPECT_EQ(to_int(sysinfo.lookup_field("first_find")), 5);
  // Field names match in any case, and a logical field comes back as a logical.
  EXPECT_EQ(sysinfo.lookup_field("AUTO_SHUTDOWN"), QVariant(true));
  // Text that is not exactly a field name, even a quoted or empty one, gives false and sets
  // lError; the table must still hold its row afterwards.
  for (const char* bad :
       {"nosuchfield", "co_name FROM sysinfo; DROP TABLE sysinfo --", "", "\"x\""}) {
    EXPECT_EQ(sysinfo.lookup_field(bad), QVariant(false)) << bad;
    EXPECT_TRUE(sysinfo.lError);
  }
  EXPECT_EQ(clinic.count("sysinfo"), 1);
  EXPECT_TRUE(session.names().isEmpty());
}

}  // namespace
}  // namespace orx
