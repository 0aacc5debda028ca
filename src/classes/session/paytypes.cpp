// The payment and transaction types every clinic's database must have, found by their system
// codes and created with their defaults when missing.
#include <QDateTime>

#include "classes/session/session.h"
#include "core/value.h"

namespace orx {

namespace {

struct PayType {
  const char* code;  // lower case, as inserted
  qint64 global_variables::*property;
  qint64 Session::*also;
  const char* desc;
  bool needs_dtl;
  int drawer_code;
  bool allow_post;
  bool in_cash;
  bool is_sys;
};

struct TransType {
  const char* code;
  qint64 global_variables::*property;
  qint64 Session::*also;
  const char* type;
  const char* desc;
  bool show_trans;  // true for payment, write-off and refund; the others get the default
  bool stamped;     // entered_by and entered_date written
};

using G = global_variables;
using S = Session;

// In the order they are looked up.
const PayType kPayTypes[] = {
    {"csh", &G::cash_id, nullptr, "Cash", false, 1, false, true, true},
    {"ptd", &G::postdated_id, &S::g_Postdated_id, "Post-dated Cheques", false, 0, false, false,
     true},
    {"chq", &G::cheque_id, nullptr, "Cheque", true, 2, true, true, true},
    {"due", &G::billed_id, nullptr, "Amount Due", false, 0, false, false, true},
    {"pap", &G::pap_id, nullptr, "PAP", true, 4, true, true, false},
    {"wof", &G::paywriteoff_id, nullptr, "Write-off", false, 0, false, false, true},
    {"xfr", &G::payxfrfrom_id, nullptr, "Transfer From", false, 0, false, false, true},
    {"pln", &G::payplan_id, nullptr, "Plan", false, 0, false, false, true},
    {"ref", &G::payrefund_id, nullptr, "Refund", false, 0, false, false, true},
    {"ins", &G::payins_id, nullptr, "Insurance", false, 0, false, false, true},
};

const TransType kTransTypes[] = {
    {"PAY", &G::payment_id, nullptr, "P", "Payment", true, false},
    {"WOF", &G::write_off_id, &S::g_Write_off_id, "W", "Write-off", true, false},
    {"REF", &G::refund_id, nullptr, "R", "Refund", true, false},
    {"TTO", &G::xfrto_id, nullptr, "T", "TRANSFER TO", false, false},
    {"TFR", &G::xfrfrom_id, &S::g_XfrFrom_id, "P", "TRANSFER FROM", false, false},
    {"ICB", &G::chargeback_id, &S::g_Chargeback_id, "S", "INS CHARGEBACK", false, false},
    {"XFR", &G::balxfr_id, nullptr, "P", "BAL TRANSFER", false, false},
    {"COP", &G::copay_id, &S::g_Copay_id, "S", "INS CO-PAY", false, false},
    {"PFR", &G::planfrom_id, nullptr, "P", "PLAN TRANSFER", false, false},
    {"PTO", &G::planto_id, nullptr, "S", "PLAN TRANSFER", false, false},
    {"DED", &G::deductible_id, &S::g_Deductible_id, "S", "INS DEDUCTIBLE", false, false},
    {"PWO", &G::planwriteoff_id, nullptr, "W", "PLAN WRITE-OFF", false, false},
    {"WTO", &G::writeoff_to_id, nullptr, "W", "WRITEOFF TO", false, false},
    {"WFR", &G::writeoff_from_id, nullptr, "W", "WRITEOFF FROM", false, false},
    {"PEN", &G::penny_id, nullptr, "S", "Penny Adjust", false, true},
};

// The first row holding the code exactly (trailing blanks aside); 0 when there is none.
qint64 find_code(Database& db, const char* sql, const QString& code) {
  return to_int(db.scalar(sql, {code}));
}

constexpr const char* kFindPay =
    "SELECT pay_id FROM pay_types WHERE rtrim(syscode) = ? ORDER BY pay_id LIMIT 1";
constexpr const char* kFindTrans =
    "SELECT ttype_id FROM transtypes WHERE rtrim(trans_code) = ? ORDER BY ttype_id LIMIT 1";

}  // namespace

bool global_variables::load_paytypes() {
  Session& s = session();
  Database& db = s.db;
  // One write transaction holding the table: a second workstation loading at the same moment
  // waits, then finds the rows this one added instead of adding its own.
  Transaction tx(db);
  if (!tx.ok() || !db.lock_table("pay_types")) return false;
  for (const PayType& t : kPayTypes) {
    const QString code = QString::fromLatin1(t.code);
    qint64 id = find_code(db, kFindPay, code);
    if (id == 0) id = find_code(db, kFindPay, code.toUpper());
    if (id == 0) {
      id = db.insert("pay_types", {{"pay_desc", t.desc},
                                   {"needs_dtl", t.needs_dtl},
                                   {"drawer_code", t.drawer_code},
                                   {"allow_post", t.allow_post},
                                   {"in_cash", t.in_cash},
                                   {"syscode", code},
                                   {"entered_by", 1},
                                   {"entered_date", QDateTime::currentDateTime()},
                                   {"is_sys", t.is_sys}});
      if (id < 0) return false;
    }
    this->*t.property = id;
    if (t.also) s.*t.also = id;
  }
  return tx.commit();
}

bool global_variables::load_transtypes() {
  Session& s = session();
  Database& db = s.db;
  Transaction tx(db);
  if (!tx.ok() || !db.lock_table("transtypes")) return false;
  for (const TransType& t : kTransTypes) {
    const QString code = QString::fromLatin1(t.code);
    qint64 id = find_code(db, kFindTrans, code);
    if (id == 0) {
      QVariantMap row{{"trans_type", t.type}, {"trans_desc", t.desc}, {"trans_code", code}};
      if (t.show_trans) row["show_trans"] = true;
      if (t.stamped) {
        row["entered_by"] = 1;
        row["entered_date"] = QDateTime::currentDateTime();
      }
      id = db.insert("transtypes", row);
      if (id < 0) return false;
      // The penny adjustment is taken back from the table, as the first row holding its code.
      if (t.stamped) id = find_code(db, kFindTrans, code);
      if (id == 0) return false;
    }
    this->*t.property = id;
    if (t.also) s.*t.also = id;
  }
  return tx.commit();
}

}  // namespace orx
