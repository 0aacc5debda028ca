#include "classes/business/gem_index.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/text.h"
#include "db/database.h"

namespace orx {

namespace {
// A text field as a work table holds it: null reads as empty.
QString text_of(const QVariant& v) { return v.isNull() ? QString("") : v.toString(); }
}  // namespace

std::shared_ptr<const GemIndex> GemIndex::of(Database& db) {
  return db.cached_table<GemIndex>(
      "icdgem-index", "icdgem", "gem_id", [&db]() -> std::shared_ptr<const GemIndex> {
        // Straight from the query: the pairs are read whenever the database has changed, and a work
        // table in between would double the time.
        QVector<Row> rows;
        {
          QSqlQuery q(db.connection());
          q.setForwardOnly(true);
          if (!q.exec("SELECT icd9, icd10, flags FROM icdgem ORDER BY gem_id")) {
            db.report("GemIndex", q.lastError().databaseText());
            return nullptr;
          }
          while (q.next())
            rows.push_back({text_of(q.value(0)), text_of(q.value(1)), text_of(q.value(2))});
        }
        return std::make_shared<GemIndex>(std::move(rows));
      });
}

GemIndex::GemIndex(QVector<Row> rows) : rows_(std::move(rows)) {
  QVector<QStringView> views;
  views.reserve(rows_.size());
  bool all_normalised = true;
  for (const Row& r : rows_) {
    views.push_back(r.icd9);
    all_normalised = all_normalised && upper(alltrim(r.icd9)) == r.icd9;
  }
  build(stored_, views);
  // The importer stores codes trimmed and in capitals: then one set of keys serves both forms.
  if (all_normalised) return;
  normalised_icd9_.reserve(rows_.size());
  for (const Row& r : rows_) normalised_icd9_.push_back(upper(alltrim(r.icd9)));
  views.clear();
  for (const QString& n : normalised_icd9_) views.push_back(n);
  build(normalised_, views);
}

void GemIndex::build(Keys& k, const QVector<QStringView>& icd9s) {
  k.exact.reserve(icd9s.size());
  k.links.reserve(icd9s.size() * 8);
  for (int i = 0; i < icd9s.size(); ++i) {
    const QStringView code = icd9s[i];
    auto it = k.exact.constFind(code);
    int number = it == k.exact.cend() ? -1 : *it;
    if (number < 0) {
      number = int(k.rows_head.size());
      k.exact.insert(code, number);
      k.rows_head.push_back(-1);
      for (qsizetype from = 0; from < code.size(); ++from) {
        for (qsizetype len = 1; from + len <= code.size(); ++len) {
          const QStringView part = code.mid(from, len);
          auto h = k.holders.find(part);
          if (h == k.holders.end()) h = k.holders.insert(part, -1);
          int& head = *h;
          // A part met again within this icd9 already heads its chain with this number.
          if (head >= 0 && k.links[head].value == number) continue;
          k.links.push_back({number, head});
          head = int(k.links.size()) - 1;
        }
      }
    }
    k.links.push_back({i, k.rows_head[number]});
    k.rows_head[number] = int(k.links.size()) - 1;
  }
}

void GemIndex::add_rows(const Keys& k, int number, QVector<int>& out) {
  for (int l = k.rows_head[number]; l >= 0; l = k.links[l].next) out.push_back(k.links[l].value);
}

QVector<int> GemIndex::matching(const QString& code, Form form) const {
  QVector<int> out;
  if (code.isEmpty()) return out;
  const Keys& k = form == Form::Stored || normalised_icd9_.isEmpty() ? stored_ : normalised_;
  const QStringView c(code);
  // icd9 within the code: every part of the code that is some row's icd9.
  for (qsizetype from = 0; from < c.size(); ++from) {
    for (qsizetype len = 1; from + len <= c.size(); ++len) {
      auto it = k.exact.constFind(c.mid(from, len));
      if (it != k.exact.cend()) add_rows(k, *it, out);
    }
  }
  // the code within an icd9.
  auto holders = k.holders.constFind(c);
  if (holders != k.holders.cend())
    for (int l = *holders; l >= 0; l = k.links[l].next) add_rows(k, k.links[l].value, out);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace orx
