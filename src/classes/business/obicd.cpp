/*
 * Answers questions about ICD-10 codes from two separately cached extracts of icd10_import, one of
 * header codes and one of descriptions. Both are keyed by trimmed codes, so callers' codes are
 * trimmed before the look-up, but their case is left alone and must match. get_codes bypasses the
 * extracts and queries the table.
 */
#include "classes/business/obicd.h"

#include <QHash>
#include <QSet>

#include "classes/util/translate.h"
#include "core/text.h"
#include "db/database.h"

namespace orx {

namespace {
// First description of each trimmed code, in stored order.
struct IcdDescriptions {
  QHash<QString, QString> by_code;
};

// The codes flagged as category headers: a fifth of the list, read separately so that marking
// a few matches never waits for every description.
struct IcdHeaders {
  QSet<QString> codes;
};

std::shared_ptr<const IcdHeaders> headers(Database& d) {
  return d.cached_table<IcdHeaders>(
      "icd10-headers", "icd10_import", "icd_id", [&d]() -> std::shared_ptr<const IcdHeaders> {
        // Only a stated 0 marks a header: a list without flags (a codes file) marks nothing.
        auto t = d.select("SELECT diag_code FROM icd10_import WHERE valid = 0", {}, "_icdh",
                          "icd10_import");
        // Null tells the caller that the read failed, which an empty set would not.
        if (!t) return nullptr;
        auto out = std::make_shared<IcdHeaders>();
        out->codes.reserve(t->row_count());
        for (int r = 0; r < t->physical_count(); ++r)
          out->codes.insert(alltrim(t->value(r, 0).toString()));
        return out;
      });
}

std::shared_ptr<const IcdDescriptions> descriptions(Database& d) {
  return d.cached_table<IcdDescriptions>(
      "icd10-descriptions", "icd10_import", "icd_id",
      [&d]() -> std::shared_ptr<const IcdDescriptions> {
        auto t = d.select("SELECT diag_code, diag_desc FROM icd10_import ORDER BY icd_id", {},
                          "_icd", "icd10_import");
        if (!t) return nullptr;
        auto out = std::make_shared<IcdDescriptions>();
        out->by_code.reserve(t->row_count());
        for (int r = 0; r < t->physical_count(); ++r) {
          const QString c = alltrim(t->value(r, 0).toString());
          // Rows come in icd_id order, so skipping repeats keeps the description with the lowest
          // id.
          if (out->by_code.contains(c)) continue;
          out->by_code.insert(c, alltrim(t->value(r, 1).toString()));
        }
        return out;
      });
}
}  // namespace

obicd::obicd(Database& db, DataSession& session)
    : orxitemlist(db, session, "icd10_import", "icd_id") {
  lfreetable = true;
}

// Shortens the code by one character at a time until a listed one turns up. With only "E11"
// listed, "E1165" is tried as "E1165", "E116" and "E11". The length is checked after a cut, so a
// two-character code is still tried once as it stands, and an empty one ends in the fallback text.
QString obicd::get_desc(const QString& code) {
  auto list = descriptions(db());
  if (!list) {
    fail(db().last_error());
    return orx::i("Description not available");
  }
  QString wanted = alltrim(code);
  while (true) {
    auto it = list->by_code.constFind(wanted);
    if (it != list->by_code.cend()) return *it;
    wanted.chop(1);
    if (wanted.size() < 3) return orx::i("Description not available");
  }
}

// The list form gives one answer per code, so front() has a value here.
bool obicd::is_billable(const QString& code) { return is_billable(QStringList{code}).front(); }

QList<bool> obicd::is_billable(const QStringList& codes) {
  auto list = headers(db());
  QList<bool> out;
  out.reserve(codes.size());
  // Answers keep the order of the codes. Without a readable list nothing is marked, so each answer
  // is true.
  for (const QString& code : codes) out << (!list || !list->codes.contains(alltrim(code)));
  return out;
}

int obicd::get_codes(const QString& cursor) {
  return Query("SELECT upper(trim(diag_code)) AS diag_code, diag_desc FROM icd10_import", cursor);
}

}  // namespace orx
