#include "classes/business/code_successors.h"

#include <QSet>
#include <algorithm>

#include "classes/business/packed_code.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

struct CodeSuccessors::Codes {
  QVector<ListEntry> list;
  QHash<quint64, int> by_packed;  // key -> index into list, first listed
  QHash<QString, int> by_key;     // the same for the keys that do not pack
  // The first listed entry of the key; -1 when the list lacks it.
  int index_of(const QString& key) const {
    const auto packed = packed_code(key);
    return packed ? by_packed.value(*packed, -1) : by_key.value(key, -1);
  }
  QVector<std::pair<QString, int>> billable;  // keys of billable codes, sorted, with index
  bool states_billable = false;               // a list without flags marks nothing
};

struct CodeSuccessors::Conversions {
  QVector<Replacement> rows;
  QHash<QString, QVector<int>> single;  // key of a replaced code -> rows
  QVector<int> ranges;                  // rows naming a range
};

namespace {

// A range's last code stands for itself and every code below it: "T15-T19" covers T1990.
bool in_range(const QString& key, const CodeSuccessors::Replacement& r) {
  return key >= r.from && (key <= r.to || key.startsWith(r.to));
}

QVector<const CodeSuccessors::Replacement*> replaced_by(const CodeSuccessors::Conversions& c,
                                                        const QString& key) {
  QVector<const CodeSuccessors::Replacement*> out;
  for (int i : c.single.value(key)) out << &c.rows[i];
  for (int i : c.ranges)
    if (in_range(key, c.rows[i])) out << &c.rows[i];
  return out;
}

// The billable codes below a category, by their place in the list.
void add_billable_below(const CodeSuccessors::Codes& codes, const QString& key, QSet<int>& out) {
  auto it = std::lower_bound(codes.billable.cbegin(), codes.billable.cend(),
                             std::pair<QString, int>{key, -1});
  for (; it != codes.billable.cend() && it->first.startsWith(key); ++it)
    if (it->first != key) out.insert(it->second);
}

// The current codes that took the place of a code missing from the list, through as many years
// of replacements as it takes.
void follow(const CodeSuccessors::Codes& codes, const CodeSuccessors::Conversions& conv,
            const QString& key, QSet<QString>& visited, QSet<int>& out) {
  if (visited.contains(key)) return;
  visited.insert(key);
  for (const CodeSuccessors::Replacement* r : replaced_by(conv, key)) {
    if (r->code == key) continue;
    const int at = codes.index_of(r->code);
    if (at < 0)
      follow(codes, conv, r->code, visited, out);
    else if (codes.list[at].valid == 0)
      add_billable_below(codes, r->code, out);
    else
      out.insert(at);
  }
}

}  // namespace

QString CodeStatus::why() const {
  switch (kind) {
    case Kind::Current:
      return {};
    case Kind::Category:
      return orx::i("a category in the code set loaded");
    case Kind::Replaced:
      if (successors.isEmpty()) return orx::i("deleted in FY%1").arg(fiscal_year);
      return orx::i("deleted; replaced in FY%1 by %2").arg(fiscal_year).arg(successors.join(", "));
    case Kind::Unlisted:
      return orx::i("not in the code set loaded");
  }
  return {};
}

QString CodeSuccessors::key(const QString& code) {
  // Most codes come stored as they are compared: then they are taken without a copy.
  bool plain = !code.isEmpty();
  for (QChar c : code) plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
  return plain ? code : upper(alltrim(code)).remove('.');
}

std::shared_ptr<const CodeSuccessors::Codes> CodeSuccessors::make_codes(QVector<ListEntry> list) {
  auto c = std::make_shared<Codes>();
  c->list = std::move(list);
  c->by_packed.reserve(c->list.size());
  for (int i = 0; i < c->list.size(); ++i) {
    const QString k = key(c->list[i].code);
    if (c->index_of(k) >= 0) continue;
    if (const auto packed = packed_code(k))
      c->by_packed.insert(*packed, i);
    else
      c->by_key.insert(k, i);
    if (c->list[i].valid == 1) {
      c->billable.push_back({k, i});
      c->states_billable = true;
    }
  }
  std::sort(c->billable.begin(), c->billable.end());
  return c;
}

std::shared_ptr<const CodeSuccessors::Conversions> CodeSuccessors::make_conversions(
    QVector<Replacement> replacements) {
  auto c = std::make_shared<Conversions>();
  c->rows = std::move(replacements);
  for (int i = 0; i < c->rows.size(); ++i) {
    if (c->rows[i].from.isEmpty()) continue;
    if (c->rows[i].to.isEmpty())
      c->single[c->rows[i].from] << i;
    else
      c->ranges << i;
  }
  return c;
}

CodeSuccessors::CodeSuccessors(std::shared_ptr<const Codes> codes,
                               std::shared_ptr<const Conversions> conv)
    : codes_(std::move(codes)), conversions_(std::move(conv)) {}

std::shared_ptr<const CodeSuccessors> CodeSuccessors::of(Database& db) {
  auto codes = db.cached_table<Codes>(
      "icd10-successor-codes", "icd10_import", "icd_id", [&db]() -> std::shared_ptr<const Codes> {
        // A work table reads a null number as 0, which here means a header.
        QVector<ListEntry> list;
        const bool read = db.select_each(
            "SELECT diag_code, COALESCE(valid, -1) FROM icd10_import ORDER BY icd_id", {},
            "icd10_import", [](const QList<Column>&) {},
            [&list](WorkTable::Row& row) {
              list.push_back({alltrim(to_text(row[0])), int(to_int(row[1]))});
            });
        if (!read) return nullptr;
        return make_codes(std::move(list));
      });
  auto conv = db.cached_table<Conversions>(
      "icd10-successor-conversions", "icd10_conversion", "conv_id",
      [&db]() -> std::shared_ptr<const Conversions> {
        auto t = db.select(
            "SELECT prev_code, prev_to, diag_code, fiscal_year FROM icd10_conversion "
            "ORDER BY conv_id",
            {}, "_conv", "icd10_conversion");
        if (!t) return nullptr;
        QVector<Replacement> rows;
        rows.reserve(t->physical_count());
        for (int r = 0; r < t->physical_count(); ++r)
          rows.push_back({key(to_text(t->value(r, 0))), key(to_text(t->value(r, 1))),
                          key(to_text(t->value(r, 2))), int(to_int(t->value(r, 3)))});
        return make_conversions(std::move(rows));
      });
  if (!codes || !conv) return nullptr;
  return std::make_shared<CodeSuccessors>(codes, conv);
}

bool CodeSuccessors::states_billable() const { return codes_->states_billable; }

CodeStatus CodeSuccessors::status(const QString& code) const {
  CodeStatus s;
  const QString k = key(code);
  if (k.isEmpty() || codes_->list.isEmpty()) return s;
  QSet<int> found;
  const int at = codes_->index_of(k);
  if (at >= 0) {
    if (codes_->list[at].valid != 0) return s;
    s.kind = CodeStatus::Kind::Category;
    add_billable_below(*codes_, k, found);
  } else {
    // A list that never says which codes are billable cannot tell a deleted code either.
    if (!codes_->states_billable) return s;
    const auto direct = replaced_by(*conversions_, k);
    if (direct.isEmpty()) {
      s.kind = CodeStatus::Kind::Unlisted;
      return s;
    }
    s.kind = CodeStatus::Kind::Replaced;
    s.fiscal_year = direct.front()->fiscal_year;
    for (const Replacement* r : direct) s.fiscal_year = std::min(s.fiscal_year, r->fiscal_year);
    QSet<QString> visited;
    follow(*codes_, *conversions_, k, visited, found);
  }
  QList<int> places(found.cbegin(), found.cend());
  std::sort(places.begin(), places.end());
  for (int p : places) s.successors << codes_->list[p].code;
  return s;
}

}  // namespace orx
