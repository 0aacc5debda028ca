#include "core/worktable.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/offered_task.h"
#include "core/text.h"

namespace orx {

namespace {
bool is_text(const QVariant& v) {
  return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}
// Keys compared by their numeric value: numbers, and logicals as 0 and 1.
bool sorts_as_number(const QVariant& v) { return is_number(v) || v.typeId() == QMetaType::Bool; }
}  // namespace

int compare_keys(const QVariant& a, const QVariant& b) {
  // Texts, the usual keys, are compared in place: sorting a large table compares them millions
  // of times.
  const QString* at = held_text(a);
  const QString* bt = held_text(b);
  if (at && bt && !at->isNull() && !bt->isNull()) {
    const int c = QString::compare(*at, *bt, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
  if (an || bn) {
    if (an && bn) return 0;
    // An empty date or text sorts first, as a blank key does.
    return an ? -1 : 1;
  }
  if (sorts_as_number(a) && sorts_as_number(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) {
    const qint64 x = a.toDate().toJulianDay(), y = b.toDate().toJulianDay();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  const int c = QString::compare(to_text(a), to_text(b), Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TextPrefix::TextPrefix(QAnyStringView text, qsizetype from, bool narrow) {
  const int per = narrow ? 8 : 4, bits = narrow ? 8 : 16;
  const qsizetype n = std::min<qsizetype>(std::max<qsizetype>(text.size() - from, 0), 2 * per);
  for (int i = 0; i < n; ++i)
    (i < per ? high : low) |= quint64(character_at(text, from + i)) << (bits * (per - 1 - i % per));
}

TextPrefix::Layout TextPrefix::layout(const std::vector<QAnyStringView>& texts) {
  Layout l;
  qsizetype n = 0;
  for (size_t k = 0; k < texts.size(); ++k) {
    const QAnyStringView t = texts[k];
    if (k == 0) {
      n = t.size();
      continue;
    }
    n = std::min(n, t.size());
    qsizetype i = 0;
    while (i < n && character_at(t, i) == character_at(texts.front(), i)) ++i;
    n = i;
    if (n == 0) break;
  }
  l.from = n;
  for (const QAnyStringView t : texts)
    for (qsizetype i = n; i < std::min(t.size(), n + 16) && l.narrow; ++i)
      l.narrow = character_at(t, i) < 256;
  return l;
}

namespace {

struct PrefixEntry {
  TextPrefix prefix;
  int at;
};

// Stable least-significant-digit radix sort by the packed prefix, sixteen bits a pass; a pass
// whose digit is the same for every entry is skipped, as most are for names of a few letters.
void sort_by_prefix(std::vector<PrefixEntry>& entries) {
  if (entries.size() < 4096) {
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const PrefixEntry& a, const PrefixEntry& b) { return a.prefix < b.prefix; });
    return;
  }
  std::vector<PrefixEntry> other(entries.size());
  std::vector<size_t> count(size_t(1) << 16);
  for (int pass = 0; pass < 8; ++pass) {
    const int shift = 16 * (pass % 4);
    auto digit = [&](const PrefixEntry& e) {
      return size_t(((pass < 4 ? e.prefix.low : e.prefix.high) >> shift) & 0xFFFF);
    };
    std::fill(count.begin(), count.end(), 0);
    for (const PrefixEntry& e : entries) ++count[digit(e)];
    if (count[digit(entries.front())] == entries.size()) continue;
    size_t sum = 0;
    for (size_t& c : count) sum += std::exchange(c, sum);
    for (const PrefixEntry& e : entries) other[count[digit(e)]++] = e;
    entries.swap(other);
  }
}

std::vector<int> sorted_part(const std::vector<QAnyStringView>& texts) {
  // By packed prefixes first, then each run of texts sharing a prefix by the whole texts: names
  // repeat in a list of every patient, so full comparisons stay within those runs.
  std::vector<PrefixEntry> entries;
  entries.reserve(texts.size());
  // Prefixes from the first character, narrow, made with one look at each text; made again
  // when the texts all share a start or hold a wider character there.
  bool narrow = true;
  qsizetype shared = texts.empty() ? 0 : texts.front().size();
  for (size_t i = 0; i < texts.size(); ++i) {
    const QAnyStringView t = texts[i];
    qsizetype k = 0;
    while (k < shared && k < t.size() && character_at(t, k) == character_at(texts.front(), k)) ++k;
    shared = k;
    for (k = 0; k < std::min<qsizetype>(t.size(), 16) && narrow; ++k)
      narrow = character_at(t, k) < 256;
    entries.push_back({TextPrefix(t, 0, true), int(i)});
  }
  if (!narrow || shared != 0) {
    const TextPrefix::Layout l = TextPrefix::layout(texts);
    for (PrefixEntry& e : entries) e.prefix = TextPrefix(texts[size_t(e.at)], l.from, l.narrow);
  }
  sort_by_prefix(entries);
  for (auto run = entries.begin(); run != entries.end();) {
    auto end = run + 1;
    while (end != entries.end() && end->prefix == run->prefix) ++end;
    // A run keeps its texts' positions in order: one of equal texts, the usual kind, is sorted
    // already.
    auto text_before = [&](const PrefixEntry& a, const PrefixEntry& b) {
      return QAnyStringView::compare(texts[size_t(a.at)], texts[size_t(b.at)]) < 0;
    };
    if (end - run > 1 && !std::is_sorted(run, end, text_before))
      std::stable_sort(run, end, text_before);
    run = end;
  }
  std::vector<int> order;
  order.reserve(entries.size());
  for (const PrefixEntry& e : entries) order.push_back(e.at);
  return order;
}

}  // namespace

namespace {

// The column's values in a new order: place i takes the value of row from[i].
void take_in_order(QVector<QVariant>& column, const std::vector<int>& from) {
  QVector<QVariant> moved;
  moved.reserve(qsizetype(from.size()));
  for (int r : from) moved.push_back(std::move(column[r]));
  column = std::move(moved);
}

// A text's first sixteen characters packed, and its length: two texts alike in these are
// compared in full only when one is longer.
struct MergeKey {
  TextPrefix head, tail;
  qsizetype size = 0;
  explicit MergeKey(QAnyStringView t) : head(t, 0, false), tail(t, 8, false), size(t.size()) {}
  MergeKey() = default;
};

}  // namespace

namespace {
std::vector<QAnyStringView> views_of(const std::vector<const QString*>& texts) {
  std::vector<QAnyStringView> views;
  views.reserve(texts.size());
  for (const QString* t : texts) views.emplace_back(*t);
  return views;
}
}  // namespace

std::vector<int> merge_text_runs(const std::vector<const QString*>& texts,
                                 std::vector<std::vector<int>> runs) {
  return merge_text_runs(views_of(texts), std::move(runs));
}

std::vector<int> text_order(const std::vector<const QString*>& texts) {
  return text_order(views_of(texts));
}

std::vector<int> merge_text_runs(const std::vector<QAnyStringView>& texts,
                                 std::vector<std::vector<int>> runs) {
  if (runs.empty()) return {};
  // Merges compare the packed keys, side by side in memory, before the texts themselves, which
  // lie all over it; names repeat, so many texts share their first characters.
  std::vector<MergeKey> keys(texts.size());
  {
    std::vector<OfferedTask<bool>> packing;
    for (const std::vector<int>& run : runs)
      packing.emplace_back([&texts, &keys, &run] {
        for (int i : run) keys[size_t(i)] = MergeKey(texts[size_t(i)]);
        return true;
      });
    for (OfferedTask<bool>& p : packing) p.take();
  }
  auto before = [&texts, &keys](int a, int b) {
    const MergeKey &x = keys[size_t(a)], &y = keys[size_t(b)];
    if (!(x.head == y.head)) return x.head < y.head;
    if (!(x.tail == y.tail)) return x.tail < y.tail;
    if (x.size <= 16 && y.size <= 16) return x.size < y.size;
    return QAnyStringView::compare(texts[size_t(a)], texts[size_t(b)]) < 0;
  };
  const size_t threads = size_t(std::max(QThreadPool::globalInstance()->maxThreadCount(), 1));
  while (runs.size() > 1) {
    // Each pair is merged in pieces, split where a piece of the first run ends, so that every
    // level keeps all the workers busy: the last merge is as long as the list.
    const size_t pairs = runs.size() / 2, pieces = std::max<size_t>(1, threads / pairs);
    std::vector<std::vector<int>> next(pairs);
    std::vector<OfferedTask<bool>> merging;
    for (size_t p = 0; p < pairs; ++p) {
      const std::vector<int>& a = runs[2 * p];
      const std::vector<int>& b = runs[2 * p + 1];
      next[p].resize(a.size() + b.size());
      size_t a_from = 0, b_from = 0;
      for (size_t piece = 1; piece <= pieces; ++piece) {
        const size_t a_to = piece == pieces ? a.size() : a.size() * piece / pieces;
        // Equal texts of the second run go after the first's: they start where a_to's text does.
        const size_t b_to =
            a_to == a.size()
                ? b.size()
                : size_t(std::lower_bound(b.begin(), b.end(), a[a_to], before) - b.begin());
        int* out = next[p].data() + a_from + b_from;
        merging.emplace_back([&before, &a, &b, a_from, a_to, b_from, b_to, out] {
          std::merge(a.begin() + qsizetype(a_from), a.begin() + qsizetype(a_to),
                     b.begin() + qsizetype(b_from), b.begin() + qsizetype(b_to), out, before);
          return true;
        });
        a_from = a_to;
        b_from = b_to;
      }
    }
    for (OfferedTask<bool>& merge : merging) merge.take();
    if (runs.size() % 2 == 1) next.push_back(std::move(runs.back()));
    runs = std::move(next);
  }
  return std::move(runs.front());
}

std::vector<int> text_order(const std::vector<QAnyStringView>& texts) {
  // A long list is sorted in parts side by side, then merged.
  constexpr size_t kPartFrom = 32768;
  const size_t parts =
      std::min<size_t>({size_t(std::max(QThreadPool::globalInstance()->maxThreadCount(), 1)), 8,
                        texts.size() / kPartFrom});
  if (parts < 2) return sorted_part(texts);
  std::vector<OfferedTask<std::vector<int>>> sorting;
  for (size_t p = 0; p < parts; ++p) {
    const size_t lo = texts.size() * p / parts, hi = texts.size() * (p + 1) / parts;
    sorting.emplace_back([&texts, lo, hi] {
      std::vector<int> order =
          sorted_part({texts.begin() + qsizetype(lo), texts.begin() + qsizetype(hi)});
      for (int& i : order) i += int(lo);
      return order;
    });
  }
  std::vector<std::vector<int>> runs;
  for (OfferedTask<std::vector<int>>& part : sorting) runs.push_back(part.take());
  return merge_text_runs(texts, std::move(runs));
}

WorkTable::WorkTable(QString name, QList<Column> columns)
    : name_(std::move(name)), columns_(std::move(columns)), cells_(size_t(columns_.size())) {
  for (int i = 0; i < columns_.size(); ++i) column_index_.emplace(columns_[i].name.toUpper(), i);
}

int WorkTable::column(const QString& field) const {
  auto it = column_index_.find(field.toUpper());
  return it == column_index_.end() ? -1 : it->second;
}

void WorkTable::set_column_type(const QString& field, FieldType type) {
  const int c = column(field);
  if (c < 0) return;
  columns_[c].type = type;
  for (QVariant& v : cells_[size_t(c)].values()) v = to_type(v, type);
  changed();
}

QVariant WorkTable::value(int row, const QString& field) const {
  const int c = column(field);
  return c < 0 || row < 0 || row >= physical_count() ? QVariant() : value(row, c);
}

void WorkTable::set_value(int row, const QString& field, const QVariant& v) {
  const int c = column(field);
  if (c >= 0) set_value(row, c, v);
}

void WorkTable::set_value(int row, int col, const QVariant& v) {
  if (row < 0 || row >= physical_count() || col < 0 || col >= columns_.size()) return;
  QVariant value = to_type(v, columns_[col].type);
  const QVariant stored = this->value(row, col);
  // Writing what is there already changes nothing: the orders and the filter stay as built.
  if (value == stored && value.typeId() == stored.typeId()) return;
  cells_[size_t(col)].set(row, std::move(value));
  changed_column(col);
}

int WorkTable::append(const QVariantMap& values) {
  Row row(columns_.size());
  for (int i = 0; i < columns_.size(); ++i) row[i] = blank_value(columns_[i].type);
  for (auto it = values.begin(); it != values.end(); ++it) {
    const int c = column(it.key());
    if (c >= 0) row[c] = to_type(it.value(), columns_[c].type);
  }
  return append_moved(row);
}

int WorkTable::append_row(Row values) {
  values.resize(columns_.size());
  for (int i = 0; i < columns_.size(); ++i) values[i] = to_type(values[i], columns_[i].type);
  return append_moved(values);
}

int WorkTable::append_typed(Row values) { return append_moved(values); }

int WorkTable::append_moved(Row& values) {
  if (values.size() != columns_.size()) values.resize(columns_.size());
  for (size_t c = 0; c < cells_.size(); ++c) cells_[c].push_back(std::move(values[qsizetype(c)]));
  deleted_.push_back(false);
  ++live_;
  changed();
  set_current(physical_count() - 1);
  return current_;
}

void WorkTable::check_block(const Block& block) const {
  // A ragged block is a reader's fault: refused whole, it cannot shift one column against another.
  if (block.size() != cells_.size())
    throw std::invalid_argument("a block of rows without every column");
  const qsizetype n = block.empty() ? 0 : block.front().size();
  for (const CellColumn& column : block)
    if (column.size() != n)
      throw std::invalid_argument("a block of rows with columns of unequal length");
}

namespace {
WorkTable::Block block_of(WorkTable::Columns columns) {
  WorkTable::Block block;
  block.reserve(size_t(columns.size()));
  for (QVector<QVariant>& column : columns) block.emplace_back(std::move(column));
  return block;
}
}  // namespace

WorkTable::Block WorkTable::compacted(Columns columns) {
  Block block;
  block.reserve(size_t(columns.size()));
  for (QVector<QVariant>& column : columns)
    block.push_back(CellColumn::compacted(std::move(column)));
  return block;
}

void WorkTable::append_columns(Columns block) { append_block(block_of(std::move(block))); }

void WorkTable::append_block(Block block) {
  check_block(block);
  const qsizetype n = block.empty() ? 0 : block.front().size();
  if (n == 0) return;
  for (size_t c = 0; c < cells_.size(); ++c) cells_[c].append(std::move(block[c]));
  deleted_.insert(deleted_.size(), n, false);
  live_ += int(n);
  changed();
  set_current(physical_count() - 1);
}

void WorkTable::sort_run(Columns& run, int col) {
  if (col < 0 || col >= run.size()) return;
  std::vector<QAnyStringView> texts;
  texts.reserve(size_t(run[col].size()));
  for (const QVariant& v : run[col]) {
    const QString* text = held_text(v);
    if (!text) return;  // not all texts: left as it is
    texts.emplace_back(*text);
  }
  const std::vector<int> order = text_order(texts);
  for (QVector<QVariant>& column : run) take_in_order(column, order);
}

void WorkTable::sort_run(Block& run, int col) {
  if (col < 0 || size_t(col) >= run.size()) return;
  std::vector<QAnyStringView> texts(size_t(run[size_t(col)].size()));
  for (size_t r = 0; r < texts.size(); ++r)
    if (!run[size_t(col)].text(qsizetype(r), &texts[r])) return;  // not all texts: left as it is
  const std::vector<int> order = text_order(texts);
  for (CellColumn& column : run) column.reorder(order);
}

void WorkTable::append_text_runs(std::vector<Columns> runs, int col) {
  std::vector<Block> blocks;
  blocks.reserve(runs.size());
  for (Columns& run : runs) blocks.push_back(block_of(std::move(run)));
  append_text_runs(std::move(blocks), col);
}

void WorkTable::append_text_runs(std::vector<Block> runs, int col) {
  for (const Block& run : runs) check_block(run);
  std::vector<QAnyStringView> texts;
  std::vector<std::pair<int, int>> at;  // run and row of each text
  std::vector<std::vector<int>> positions;
  bool merged = physical_count() == 0 && col >= 0 && col < column_count();
  for (size_t b = 0; b < runs.size() && merged; ++b) {
    std::vector<int>& run = positions.emplace_back();
    const qsizetype n = runs[b].empty() ? 0 : runs[b][size_t(col)].size();
    for (qsizetype r = 0; r < n && merged; ++r) {
      run.push_back(int(texts.size()));
      merged = runs[b][size_t(col)].text(r, &texts.emplace_back());
      at.emplace_back(int(b), int(r));
    }
  }
  if (!merged) {
    for (Block& run : runs) append_block(std::move(run));
    return;
  }
  if (texts.empty()) return;
  const std::vector<int> order = merge_text_runs(texts, std::move(positions));
  texts = {};
  // A column per worker, which also lets go of the runs' columns; a few at a time, so that a
  // large list is not held twice over while it is put in order.
  const size_t wave = 2;
  for (size_t from = 0; from < cells_.size(); from += wave) {
    std::vector<OfferedTask<CellColumn>> columns;
    for (size_t c = from; c < std::min(cells_.size(), from + wave); ++c)
      columns.emplace_back([c, &runs, &at, &order] {
        std::vector<CellColumn*> parts;
        for (Block& r : runs) parts.push_back(&r[c]);
        CellColumn column = CellColumn::gathered(parts, at, order);
        for (Block& r : runs) r[c] = {};
        return column;
      });
    for (size_t c = from; c < std::min(cells_.size(), from + wave); ++c)
      cells_[c] = columns[c - from].take();
  }
  const qsizetype n = qsizetype(order.size());
  deleted_.insert(deleted_.size(), n, false);
  live_ += int(n);
  changed();
  text_sorted_column_ = col;
  text_sorted_version_ = version_;
  set_current(physical_count() - 1);
}

void WorkTable::order_stored_by_text(int col) {
  if (col < 0 || col >= column_count()) return;
  std::vector<QAnyStringView> texts;
  std::vector<int> rows;
  texts.reserve(size_t(live_));
  rows.reserve(size_t(live_));
  for (int r = 0; r < physical_count(); ++r) {
    if (deleted_[r]) continue;
    if (!text(r, col, &texts.emplace_back())) return;  // not all texts: left as they are
    rows.push_back(r);
  }
  std::vector<int> from;  // the stored row each place takes its values from
  from.reserve(size_t(physical_count()));
  for (int i : text_order(texts)) from.push_back(rows[size_t(i)]);
  for (int r = 0; r < physical_count(); ++r)
    if (deleted_[r]) from.push_back(r);  // deleted rows after the live ones
  for (CellColumn& column : cells_) column.reorder(from);
  QVector<bool> deleted;
  deleted.reserve(deleted_.size());
  int current = -1;
  for (size_t i = 0; i < from.size(); ++i) {
    deleted.push_back(deleted_[from[i]]);
    if (from[i] == current_) current = int(i);
  }
  deleted_ = std::move(deleted);
  changed();
  text_sorted_column_ = col;
  text_sorted_version_ = version_;
  set_current(current);
}

void WorkTable::reserve(int rows) {
  for (CellColumn& column : cells_) column.reserve(rows);
  deleted_.reserve(rows);
}

void WorkTable::remove_row(int row) {
  if (row < 0 || row >= physical_count() || deleted_[row]) return;
  deleted_[row] = true;
  --live_;
  changed();
}

void WorkTable::zap() {
  for (CellColumn& column : cells_) column.clear();
  deleted_.clear();
  live_ = 0;
  changed();
  set_current(-1);
}

void WorkTable::changed() {
  ++version_;
  visible_dirty_ = true;
  for (auto& [tag, order] : orders_) order.dirty = true;
}

void WorkTable::changed_column(int col) {
  ++version_;
  // The shown rows go stale whichever column changed, since the filter may read any of them.
  visible_dirty_ = true;
  // An order on another column keeps its sorting: refreshing one patient of a large list must
  // not sort the whole list again.
  for (auto& [tag, order] : orders_)
    if (order.column < 0 || order.column == col) order.dirty = true;
}

void WorkTable::define_order(const QString& tag, KeyFn key) {
  // A tag defined again starts from a fresh Order: unsorted, and with column -1, so that a change
  // to any column marks it stale.
  Order o;
  o.key = std::move(key);
  orders_[tag.toUpper()] = std::move(o);
  if (order_.compare(tag, Qt::CaseInsensitive) == 0) visible_dirty_ = true;
}

void WorkTable::define_order(const QString& tag, const QString& field) {
  const int c = column(field);
  define_order(tag,
               [c](const WorkTable& t, int row) { return c < 0 ? QVariant() : t.value(row, c); });
  // This must follow the call above, which replaces the whole Order. An unknown field leaves -1
  // here; its keys are then all invalid, they tie, and the rows keep their stored order.
  orders_[tag.toUpper()].column = c;
}

bool WorkTable::set_order(const QString& tag, bool descending) {
  // An unknown tag returns before anything is touched, so the former order and direction stay in
  // force.
  if (!tag.isEmpty() && orders_.find(tag.toUpper()) == orders_.end()) return false;
  order_ = tag;
  descending_ = descending;
  visible_dirty_ = true;
  return true;
}

// visible() keeps the filter's answers until rows, order or filter change. A filter that reads
// outside state therefore has to be set again when that state changes.
void WorkTable::set_filter(RowTest test) {
  filter_ = std::move(test);
  visible_dirty_ = true;
}

namespace {
// Numbers, as compare_keys compares them.
double number_of(const QVariant& v) {
  if (v.typeId() == QMetaType::LongLong) return double(*static_cast<const qint64*>(v.constData()));
  if (v.typeId() == QMetaType::Double) return *static_cast<const double*>(v.constData());
  return v.toDouble();
}

// Rows keyed by numbers, most often read in their order already, each number taken once; false
// when a key is empty, which sorts by compare_keys' rule.
template <class Number>
bool sort_by_number(QVector<int>& rows, const Number& number) {
  std::vector<double> numbers;
  numbers.reserve(size_t(rows.size()));
  for (int r : rows) {
    const std::optional<double> n = number(r);
    if (!n) return false;
    numbers.push_back(*n);
  }
  if (std::is_sorted(numbers.begin(), numbers.end())) return true;
  std::vector<int> order(numbers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
  const QVector<int> from = rows;
  for (size_t i = 0; i < order.size(); ++i) rows[qsizetype(i)] = from[order[i]];
  return true;
}
}  // namespace

const WorkTable::Order& WorkTable::built(const QString& tag) const {
  const Order& o = orders_.at(tag.toUpper());
  if (o.dirty) {
    o.sorted.clear();
    o.sorted.reserve(live_);
    for (int r = 0; r < physical_count(); ++r)
      if (!deleted_[r]) o.sorted.push_back(r);
    // Rows put in this order and not changed since, every one a text, need no look at all.
    if (o.column >= 0 && o.column == text_sorted_column_ && text_sorted_version_ == version_) {
      o.uniform = true;
      o.keys.clear();
      o.dirty = false;
      return o;
    }
    // A one-column order compares the stored values in place; any other key is worked out once,
    // and so is a compact column's when its values are neither all texts nor all numbers.
    const CellColumn* stored = o.column >= 0 ? &cells_[size_t(o.column)] : nullptr;
    QVector<QVariant> computed;
    auto compute = [&] {
      computed.resize(physical_count());
      for (int r : o.sorted) computed[r] = o.key(*this, r);
    };
    if (!stored) compute();
    auto key = [&](int r) -> const QVariant& {
      const QVariant* in_place = stored ? stored->in_place(r) : nullptr;
      return in_place ? *in_place : computed[r];
    };
    std::vector<QAnyStringView> held;
    bool texts = true;
    held.reserve(size_t(o.sorted.size()));
    for (int r : o.sorted) {
      QAnyStringView& view = held.emplace_back();
      if (stored ? stored->text(r, &view) : held_text(computed[r]) != nullptr) {
        if (!stored) view = *held_text(computed[r]);
        continue;
      }
      texts = false;
      break;
    }
    bool numbers = !texts && stored && stored->integers();
    if (!texts && !numbers) {
      if (stored && stored->kind() != CellColumn::Kind::Values) compute();
      numbers = true;
      for (int r : o.sorted) numbers = numbers && sorts_as_number(key(r));
    }
    o.uniform = texts || numbers;
    auto number = [&](int r) -> std::optional<double> {
      if (stored && stored->integers()) return double(stored->integer(r));
      const QVariant& v = key(r);
      if (v.isNull()) return std::nullopt;
      return number_of(v);
    };
    if (texts) {
      bool in_order = true;
      for (size_t i = 1; i < held.size() && in_order; ++i)
        in_order = QAnyStringView::compare(held[i - 1], held[i]) <= 0;
      // A list read in this order is left as it is.
      if (!in_order) {
        const QVector<int> rows = o.sorted;
        const std::vector<int> order = text_order(held);
        for (size_t i = 0; i < order.size(); ++i) o.sorted[qsizetype(i)] = rows[order[i]];
      }
    } else if (!numbers || !sort_by_number(o.sorted, number)) {
      std::stable_sort(o.sorted.begin(), o.sorted.end(),
                       [&](int a, int b) { return compare_keys(key(a), key(b)) < 0; });
    }
    // A one-column order finds its keys in the rows themselves.
    o.keys.clear();
    if (o.column < 0) {
      o.keys.reserve(o.sorted.size());
      for (int r : o.sorted) o.keys.push_back(key(r));
    }
    o.dirty = false;
  }
  return o;
}

const QVector<int>& WorkTable::visible() const {
  if (!visible_dirty_) return visible_;
  visible_.clear();
  auto take = [&](int r) {
    if (!deleted_[r] && (!filter_ || filter_(*this, r))) visible_.push_back(r);
  };
  if (order_.isEmpty()) {
    for (int r = 0; r < physical_count(); ++r) take(r);
    if (descending_) std::reverse(visible_.begin(), visible_.end());
  } else {
    const Order& o = built(order_);
    if (descending_)
      for (auto it = o.sorted.rbegin(); it != o.sorted.rend(); ++it) take(*it);
    else
      for (int r : o.sorted) take(r);
  }
  position_.fill(-1, physical_count());
  for (int i = 0; i < visible_.size(); ++i) position_[visible_[i]] = i;
  positions_moved_ = false;
  visible_dirty_ = false;
  return visible_;
}

int WorkTable::position_of(int row) const {
  visible();
  if (row < 0 || row >= position_.size() || position_[row] < 0) return -1;
  if (!positions_moved_) return position_[row];
  const Order* order = order_.isEmpty() ? nullptr : &orders_.at(order_.toUpper());
  // The stored place may be out of date here, so the row is searched for by key and row number
  // instead.
  const auto at = std::lower_bound(visible_.begin(), visible_.end(), row,
                                   [&](int a, int b) { return before(order, a, b); });
  return at != visible_.end() && *at == row ? int(at - visible_.begin()) : -1;
}

int WorkTable::nearest_visible(int row) const {
  if (row < 0 || row >= physical_count() || deleted_[row]) return -1;
  visible();
  // Whether a row is shown, without its place.
  auto shown = [this](int r) { return position_[r] >= 0; };
  if (shown(row)) return row;
  // Walks the order itself from the row, so that finding the neighbour costs the rows passed,
  // not the list.
  if (order_.isEmpty()) {
    const int step = descending_ ? -1 : 1;
    for (int r = row + step; r >= 0 && r < physical_count(); r += step)
      if (shown(r)) return r;
    for (int r = row - step; r >= 0 && r < physical_count(); r -= step)
      if (shown(r)) return r;
    return -1;
  }
  const Order& o = built(order_);
  const QVector<int>& ordered = o.sorted;
  const qsizetype n = ordered.size();
  const qsizetype found = sorted_index(o, row);
  if (found < 0) return -1;
  // Positions in the shown direction.
  auto nth = [&](qsizetype i) { return descending_ ? ordered[n - 1 - i] : ordered[i]; };
  const qsizetype from = descending_ ? n - 1 - found : found;
  for (qsizetype i = from + 1; i < n; ++i)
    if (shown(nth(i))) return nth(i);
  for (qsizetype i = from - 1; i >= 0; --i)
    if (shown(nth(i))) return nth(i);
  return -1;
}

qsizetype WorkTable::sorted_index(const Order& o, int row) const {
  // The sorting kept equal keys in stored order: rows order by key, then by number.
  const QVariant key = o.key(*this, row);
  const QString* key_text = held_text(key);
  qsizetype lo = 0, hi = o.sorted.size();
  while (lo < hi) {
    const qsizetype mid = lo + (hi - lo) / 2;
    const int c = compare_at(o, mid, key, key_text);
    if (c < 0 || (c == 0 && o.sorted[mid] < row))
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < o.sorted.size() && o.sorted[lo] == row) return lo;
  return o.sorted.indexOf(row);  // keys of mixed kinds, which need not order as sorted
}

bool WorkTable::before(const Order* order, int a, int b) const {
  if (descending_) std::swap(a, b);
  if (!order) return a < b;
  const int c = compare_keys(order->key(*this, a), order->key(*this, b));
  return c != 0 ? c < 0 : a < b;
}

WorkTable::RowMove WorkTable::update_row(int row, const QVariantMap& values) {
  RowMove m;
  if (row < 0 || row >= physical_count() || deleted_[row]) return m;
  const bool tracked = !visible_dirty_;
  const int from = tracked ? position_of(row) : -1;
  bool any = false;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const int c = column(it.key());
    if (c < 0) continue;
    QVariant value = to_type(it.value(), columns_[c].type);
    const QVariant stored = this->value(row, c);
    if (value == stored && value.typeId() == stored.typeId()) continue;
    cells_[size_t(c)].set(row, std::move(value));
    any = true;
    for (auto& [tag, order] : orders_)
      if (order.column < 0 || order.column == c) order.dirty = true;
  }
  if (any) ++version_;
  const Order* order = order_.isEmpty() ? nullptr : &orders_.at(order_.toUpper());
  if (!tracked || (order && (order->dirty || !order->uniform))) {
    visible_dirty_ = true;  // the row may have moved in the order: built afresh when next read
    return m;
  }
  m.kept = true;
  m.from = m.to = from;
  const bool shown = !filter_ || filter_(*this, row);
  if (shown == (from >= 0)) return m;
  if (shown) {
    const auto at = std::lower_bound(visible_.begin(), visible_.end(), row,
                                     [&](int a, int b) { return before(order, a, b); });
    position_[row] = m.to = int(at - visible_.begin());
    visible_.insert(m.to, row);
  } else {
    visible_.remove(from);
    position_[row] = m.to = -1;
  }
  // The rows after it moved one place: position_of finds them by the order from now on.
  positions_moved_ = true;
  return m;
}

int WorkTable::find_any_by_order(const QString& tag, const QVariant& key) const {
  if (orders_.find(tag.toUpper()) == orders_.end()) return -1;
  const Order& o = built(tag);
  const qsizetype first = lower_bound_of(o, key);
  return first < o.sorted.size() && compare_at(o, first, key, held_text(key)) == 0 ? o.sorted[first]
                                                                                   : -1;
}

int WorkTable::visible_count() const { return int(visible().size()); }
QVector<int> WorkTable::visible_rows() const { return visible(); }

void WorkTable::go_top() {
  const auto& v = visible();
  set_current(v.isEmpty() ? -1 : v.front());
}

void WorkTable::go_bottom() {
  const auto& v = visible();
  set_current(v.isEmpty() ? -1 : v.back());
}

void WorkTable::skip(int n) {
  // From the end, skip() goes nowhere in either direction; go_top(), go_bottom() or another
  // positioning call has to come first.
  if (current_ < 0) return;
  const auto& v = visible();
  int pos = position_of(current_);
  // With rows 0, 2, 5 shown and the pointer on hidden row 3, the search gives place 2. A forward
  // skip starts from place 1 and lands on row 5; a backward one starts from place 2 and lands on
  // row 2.
  if (pos < 0) {
    // The current row left the visible set (deleted or filtered out): move on from its place.
    pos = int(std::lower_bound(v.begin(), v.end(), current_) - v.begin()) - (n > 0 ? 1 : 0);
    // In any other order the row number does not tell the place, so the count starts outside the
    // list: skip(1) lands on the first shown row and skip(-1) on the last.
    if (!order_.isEmpty() || descending_) pos = n > 0 ? -1 : int(v.size());
  }
  const int next = pos + n;
  set_current(next < 0 || next >= v.size() ? -1 : v[next]);
}

bool WorkTable::go_to(int row) {
  if (row < 0 || row >= physical_count() || deleted_[row]) {
    set_current(-1);
    return false;
  }
  set_current(row);
  return true;
}

void WorkTable::set_current(int row) {
  if (row == current_) return;
  // The new row is stored before the watchers run, so they read it through recno(), and one that
  // goes to the same row again returns at the test above instead of starting another round.
  current_ = row;
  // A watcher may unwatch itself while told.
  const auto list = watchers_.list;
  for (const auto& [id, watcher] : list) watcher();
}

// Numbers start at 1 and are not used again after an unwatch, so a stale number cannot remove a
// later watcher.
int WorkTable::watch_pointer(Watcher watcher) {
  const int id = ++watchers_.next_id;
  watchers_.list.emplace_back(id, std::move(watcher));
  return id;
}

void WorkTable::unwatch_pointer(int id) {
  std::erase_if(watchers_.list, [id](const auto& w) { return w.first == id; });
}

QVariant WorkTable::field(const QString& name) const {
  return current_ < 0 ? QVariant() : value(current_, name);
}

void WorkTable::replace(const QString& field, const QVariant& v) {
  if (current_ >= 0) set_value(current_, field, v);
}

void WorkTable::remove() {
  if (current_ >= 0) remove_row(current_);
}

// The search starts from the first shown row each time, wherever the pointer stands.
bool WorkTable::locate(const RowTest& test) {
  for (int r : visible()) {
    if (test(*this, r)) {
      set_current(r);
      return true;
    }
  }
  set_current(-1);
  return false;
}

namespace {
// key_text is null for a key that is not a text, which must then be equal; a text key needs only
// to begin the stored one.
bool key_matches(const QVariant& stored, const QVariant& key, const QString* key_text) {
  if (!key_text) return compare_keys(stored, key) == 0;
  if (const QString* text = held_text(stored))
    return text->startsWith(*key_text, Qt::CaseSensitive);
  return to_text(stored).startsWith(*key_text, Qt::CaseSensitive);
}
}  // namespace

QVariant WorkTable::sorted_key(const Order& o, qsizetype i) const {
  return o.column < 0 ? o.keys[i] : value(o.sorted[i], o.column);
}

int WorkTable::compare_at(const Order& o, qsizetype i, const QVariant& key,
                          const QString* key_text) const {
  QAnyStringView stored;
  if (key_text && !key_text->isNull() && o.column >= 0 &&
      cells_[size_t(o.column)].text(o.sorted[i], &stored) && !stored.isNull()) {
    const int c = QAnyStringView::compare(stored, *key_text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (o.column < 0) return compare_keys(o.keys[i], key);
  const CellColumn& column = cells_[size_t(o.column)];
  const QVariant* in_place = column.in_place(o.sorted[i]);
  return compare_keys(in_place ? *in_place : column.at(o.sorted[i]), key);
}

bool WorkTable::matches_at(const Order& o, qsizetype i, const QVariant& key,
                           const QString* key_text) const {
  QAnyStringView stored;
  if (key_text && o.column >= 0 && cells_[size_t(o.column)].text(o.sorted[i], &stored) &&
      !stored.isNull())
    return stored.size() >= key_text->size() &&
           QAnyStringView::compare(first_characters(stored, key_text->size()), *key_text) == 0;
  if (o.column < 0) return key_matches(o.keys[i], key, key_text);
  const CellColumn& column = cells_[size_t(o.column)];
  const QVariant* in_place = column.in_place(o.sorted[i]);
  return key_matches(in_place ? *in_place : column.at(o.sorted[i]), key, key_text);
}

qsizetype WorkTable::lower_bound_of(const Order& o, const QVariant& key) const {
  const QString* key_text = held_text(key);
  qsizetype first = 0;
  for (qsizetype count = o.sorted.size(); count > 0;) {
    const qsizetype half = count / 2;
    if (compare_at(o, first + half, key, key_text) < 0) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return first;
}

int WorkTable::find_by_order(const QString& tag, const QVariant& key, bool descending,
                             const RowTest& also) const {
  if (orders_.find(tag.toUpper()) == orders_.end()) return -1;
  const Order& o = built(tag);
  // The first position whose key is not below the key, then the run of keys that match it.
  const qsizetype n = o.sorted.size();
  const qsizetype begin = lower_bound_of(o, key);
  const QString text = is_text(key) ? key.toString() : QString();
  const QString* key_text = is_text(key) ? &text : nullptr;
  auto accepted = [&](int row) {
    return (!filter_ || filter_(*this, row)) && (!also || also(*this, row));
  };
  if (!descending) {
    // The matching keys follow one another from the lower bound on: stop at the first taker.
    for (qsizetype i = begin; i < n && matches_at(o, i, key, key_text); ++i)
      if (accepted(o.sorted[i])) return o.sorted[i];
    return -1;
  }
  qsizetype end = begin;
  for (qsizetype count = n - begin; count > 0;) {
    const qsizetype half = count / 2;
    if (matches_at(o, end + half, key, key_text)) {
      end += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  for (qsizetype i = end - 1; i >= begin; --i)
    if (accepted(o.sorted[i])) return o.sorted[i];
  return -1;
}

bool WorkTable::seek(const QVariant& key) { return seek(key, nullptr); }

bool WorkTable::seek(const QVariant& key, const RowTest& also) {
  // The stored order has no keys to search, so a seek in it fails and leaves the pointer at the
  // end.
  if (order_.isEmpty()) {
    set_current(-1);
    return false;
  }
  set_current(find_by_order(order_, key, descending_, also));
  return current_ >= 0;
}

}  // namespace orx
