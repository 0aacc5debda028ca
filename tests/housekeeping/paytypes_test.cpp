// The system's payment and transaction types.
#include <gtest/gtest.h>

#include "classes/session/session.h"
#include "core/value.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// Gives each test its own clinic database and a session opened on it. The clinic is declared
// before the session because members are built in that order, and the session's initializer
// already calls clinic.db().
class TypesTest : public ::testing::Test {
 protected:
  // The globals take the session itself, so they are made once it exists. No types are loaded
  // here; each test calls the load it is about, after adding the rows it wants found.
  void SetUp() override { s.oGlobal = std::make_unique<global_variables>(s); }
  global_variables& g() { return *s.oGlobal; }
  // One row of a table as text, the given fields joined by |.
  std::string row(const QString& table, const QString& fields, const QString& key_field,
                  qint64 key) {
    // SQL cannot bind table or column names, so these go into the text and must come from
    // constants in the tests. The key is a value and is bound to the question mark.
    const auto t =
        clinic.db().select(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(fields, table, key_field),
                           {key}, "row", table);
    // A failed query, a missing row and a duplicate all give the same text, so a wrong id shows up
    // as a plain mismatch in the comparison.
    if (!t || t->physical_count() != 1) return "no row";
    QStringList v;
    for (int c = 0; c < t->column_count(); ++c) v << to_text(t->value(0, c));
    return v.join("|").toStdString();
  }

  test::TestClinic clinic;
  Session s{clinic.db()};
};

TEST_F(TypesTest, MissingPaymentTypesAreCreatedWithTheirDefaults) {
  ASSERT_TRUE(g().load_paytypes());
  // Ten rows for the ten cases below, so the load adds no type that the table does not check.
  EXPECT_EQ(clinic.count("pay_types"), 10);
  const QString fields =
      "pay_desc, needs_dtl, drawer_code, allow_post, in_cash, syscode, "
      "entered_by, is_sys";
  // A pointer to member names the id field to read, so one loop can check every type.
  struct Case {
    qint64 global_variables::*id;
    std::string expected;
  } cases[] = {
      {&global_variables::cash_id, "Cash|0|1|0|1|csh|1|1"},
      {&global_variables::postdated_id, "Post-dated Cheques|0|0|0|0|ptd|1|1"},
      {&global_variables::cheque_id, "Cheque|1|2|1|1|chq|1|1"},
      {&global_variables::billed_id, "Amount Due|0|0|0|0|due|1|1"},
      {&global_variables::pap_id, "PAP|1|4|1|1|pap|1|0"},
      {&global_variables::paywriteoff_id, "Write-off|0|0|0|0|wof|1|1"},
      {&global_variables::payxfrfrom_id, "Transfer From|0|0|0|0|xfr|1|1"},
      {&global_variables::payplan_id, "Plan|0|0|0|0|pln|1|1"},
      {&global_variables::payrefund_id, "Refund|0|0|0|0|ref|1|1"},
      {&global_variables::payins_id, "Insurance|0|0|0|0|ins|1|1"},
  };
  // Checks two things at once: that the load stored the id of a real row, and that the row has its
  // defaults. Cheque, for example, reads needs_dtl 1, drawer_code 2, allow_post 1, in_cash 1, then
  // its code, entered_by and is_sys. PAP alone has is_sys 0.
  for (const Case& c : cases) EXPECT_EQ(row("pay_types", fields, "pay_id", g().*c.id), c.expected);
  EXPECT_EQ(s.g_Postdated_id, g().postdated_id);
  // The exact time of the insert is not known here, so just the date is compared.
  EXPECT_EQ(to_datetime(clinic.db().scalar("SELECT entered_date FROM pay_types LIMIT 1")).date(),
            QDate::currentDate());
}

TEST_F(TypesTest, PaymentTypesAreFoundByCodeLowerCaseFirst) {
  const qint64 upper = clinic.insert("pay_types", {{"pay_desc", "Money"}, {"syscode", "CSH"}});
  const qint64 cheque_upper = clinic.insert("pay_types", {{"syscode", "CHQ"}});
  const qint64 cheque_lower = clinic.insert("pay_types", {{"syscode", "chq"}});
  const qint64 mixed = clinic.insert("pay_types", {{"syscode", "Pap"}});
  // The code is stored with two trailing blanks; the load must still take it for due and add no
  // second row.
  clinic.db().exec("INSERT INTO pay_types (syscode) VALUES ('due  ')");
  ASSERT_TRUE(g().load_paytypes());
  EXPECT_EQ(g().cash_id, upper);
  EXPECT_EQ(row("pay_types", "pay_desc", "pay_id", upper), "Money");  // the clinic's own name
  // Both spellings exist and the upper-case row was inserted first, so it is the letter case that
  // decides, not the age of the row.
  EXPECT_EQ(g().cheque_id, cheque_lower);
  EXPECT_NE(g().cheque_id, cheque_upper);
  EXPECT_NE(g().pap_id, mixed);  // neither lower nor upper case: a new row
  EXPECT_EQ(clinic.count("pay_types", "rtrim(syscode) = 'due'"), 1);
  // Of the ten codes, CSH, chq and due are found among the five rows put in above, so seven are
  // added. The unused CHQ and Pap rows stay, which makes twelve.
  EXPECT_EQ(clinic.count("pay_types"), 5 + 7);

  // A second load finds every code.
  const qint64 pap = g().pap_id;
  ASSERT_TRUE(g().load_paytypes());
  EXPECT_EQ(clinic.count("pay_types"), 12);
  EXPECT_EQ(g().pap_id, pap);
}

TEST_F(TypesTest, TransactionTypesAreFoundByTheirUpperCaseCode) {
  // Unlike the payment types, a lower-case code does not count as a match here, so a separate PAY
  // row must be made.
  const qint64 lower_pay = clinic.insert("transtypes", {{"trans_code", "pay"}});
  const qint64 wof = clinic.insert("transtypes", {{"trans_desc", "Ours"}, {"trans_code", "WOF"}});
  ASSERT_TRUE(g().load_transtypes());
  // The load knows fifteen codes: the fourteen in the table below and WOF. WOF is found, so
  // fourteen rows join the two already there.
  EXPECT_EQ(clinic.count("transtypes"), 2 + 14);
  EXPECT_NE(g().payment_id, lower_pay);
  EXPECT_EQ(g().write_off_id, wof);
  // Fields not named for a type keep the table's defaults.
  const QString fields = "trans_type, trans_desc, show_trans, trans_code, entered_by";
  struct Case {
    qint64 global_variables::*id;
    std::string expected;
  } cases[] = {
      {&global_variables::payment_id, "P|Payment|1|PAY|0"},
      {&global_variables::refund_id, "R|Refund|1|REF|0"},
      {&global_variables::xfrto_id, "T|TRANSFER TO|0|TTO|0"},
      {&global_variables::xfrfrom_id, "P|TRANSFER FROM|0|TFR|0"},
      {&global_variables::chargeback_id, "S|INS CHARGEBACK|0|ICB|0"},
      {&global_variables::balxfr_id, "P|BAL TRANSFER|0|XFR|0"},
      {&global_variables::copay_id, "S|INS CO-PAY|0|COP|0"},
      {&global_variables::planfrom_id, "P|PLAN TRANSFER|0|PFR|0"},
      {&global_variables::planto_id, "S|PLAN TRANSFER|0|PTO|0"},
      {&global_variables::deductible_id, "S|INS DEDUCTIBLE|0|DED|0"},
      {&global_variables::planwriteoff_id, "W|PLAN WRITE-OFF|0|PWO|0"},
      {&global_variables::writeoff_to_id, "W|WRITEOFF TO|0|WTO|0"},
      {&global_variables::writeoff_from_id, "W|WRITEOFF FROM|0|WFR|0"},
      {&global_variables::penny_id, "S|Penny Adjust|0|PEN|1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(row("transtypes", fields, "ttype_id", g().*c.id), c.expected);
  // The session holds its own copies of some ids, and they must agree with the globals whether the
  // row was found, as here, or newly made.
  EXPECT_EQ(s.g_Write_off_id, wof);
  EXPECT_EQ(s.g_XfrFrom_id, g().xfrfrom_id);
  EXPECT_EQ(s.g_Chargeback_id, g().chargeback_id);
  EXPECT_EQ(s.g_Copay_id, g().copay_id);
  EXPECT_EQ(s.g_Deductible_id, g().deductible_id);

  const qint64 penny = g().penny_id;
  ASSERT_TRUE(g().load_transtypes());
  EXPECT_EQ(clinic.count("transtypes"), 16);
  EXPECT_EQ(g().penny_id, penny);
}

TEST_F(TypesTest, ALoadIsOneTransaction) {
  // The fifth type cannot be written: the four before it go as well, so a load never leaves
  // half the types for another workstation to add again.
  ASSERT_TRUE(clinic.refuse_inserts("pay_types", "refused", "syscode", "pap"));
  // Rows with other codes can still be written, so the empty table afterwards shows that they were
  // taken back, not that nothing was tried.
  EXPECT_FALSE(g().load_paytypes());
  EXPECT_EQ(clinic.count("pay_types"), 0);
  ASSERT_TRUE(clinic.refuse_inserts("transtypes", "refused", "trans_code", "PEN"));
  EXPECT_FALSE(g().load_transtypes());
  EXPECT_EQ(clinic.count("transtypes"), 0);
}

}  // namespace
}  // namespace orx
