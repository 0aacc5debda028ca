/*
 * Holds a column in one of three forms, with kind_ telling which stores are in use. compacted
 * picks the form from the values; set, push_back and append keep a compact form while the new data
 * fits it, and otherwise to_values turns the whole column into value objects. For texts, bytes_,
 * ends_ and aside_ describe the same rows and must change together: a row begins where the one
 * before it ends, and the high bit of its end sends readers to aside_ instead. reorder and
 * gathered build a new column rather than moving rows in place.
 */
#include "core/cell_column.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace orx {

namespace {
// Only a 64-bit integer counts, so the casts of constData() to qint64 behind this test read the
// right type; a variant holding an int keeps its column as value objects.
bool is_integer(const QVariant& v) { return v.typeId() == QMetaType::LongLong; }
// A null text is kept as a value object: a text read back from the buffer is never null.
bool is_text(const QVariant& v) {
  return v.typeId() == QMetaType::QString && !static_cast<const QString*>(v.constData())->isNull();
}
// The byte buffer keeps its ends in 31 bits.
constexpr size_t kMostBytes = 0x7FFFFFFFu;
}  // namespace

// A text shorter than n comes back whole; n must not be negative.
QAnyStringView first_characters(QAnyStringView text, qsizetype n) {
  n = std::min(n, text.size());
  return text.visit([n](auto s) { return QAnyStringView(s.first(n)); });
}

// The byte goes through uchar because char may be signed: 0xE9 would otherwise widen to 0xFFE9
// instead of 0x00E9. The index is not checked.
char16_t character_at(QAnyStringView text, qsizetype i) {
  return text.visit([i](auto s) -> char16_t {
    if constexpr (std::is_same_v<decltype(s), QStringView>)
      return s[i].unicode();
    else if constexpr (std::is_same_v<decltype(s), QLatin1StringView>)
      return char16_t(uchar(s.data()[i]));
    else
      return char16_t(uchar(s.data()[i]));  // UTF-8: never made here
  });
}

CellColumn CellColumn::compacted(QVector<QVariant> values) {
  CellColumn out(std::move(values));
  const QVector<QVariant>& v = out.values_;
  if (v.isEmpty()) return out;
  if (std::all_of(v.begin(), v.end(), is_integer)) {
    out.kind_ = Kind::Integers;
    out.integers_.reserve(size_t(v.size()));
    for (const QVariant& x : v) out.integers_.push_back(*static_cast<const qint64*>(x.constData()));
  } else if (std::all_of(v.begin(), v.end(), is_text)) {
    // An upper bound of a byte a character, since wide texts counted here end up in aside_.
    // push_text checks no limit itself, so the test must come before the first call.
    size_t bytes = 0;
    for (const QVariant& x : v) bytes += size_t(static_cast<const QString*>(x.constData())->size());
    if (bytes > kMostBytes) return out;
    out.kind_ = Kind::Texts;
    out.bytes_.reserve(bytes);
    out.ends_.reserve(size_t(v.size()));
    for (const QVariant& x : v) out.push_text(*static_cast<const QString*>(x.constData()));
  } else {
    return out;
  }
  // v refers to these values, so they can be let go only after the last row is copied.
  out.values_ = {};
  return out;
}

qsizetype CellColumn::size() const {
  switch (kind_) {
    case Kind::Integers:
      return qsizetype(integers_.size());
    case Kind::Texts:
      return qsizetype(ends_.size());
    case Kind::Values:
      break;
  }
  return values_.size();
}

// The view points into the column's own storage and holds only until the column is changed or
// destroyed. False means the row holds no text, and out is then left alone.
bool CellColumn::text(qsizetype i, QAnyStringView* out) const {
  switch (kind_) {
    case Kind::Integers:
      return false;
    case Kind::Texts: {
      const quint32 end = ends_[size_t(i)];
      if (end & kAside) {
        *out = aside_.at(i);
        return true;
      }
      const qsizetype from = start(i);
      *out = QLatin1StringView(bytes_.data() + from, qsizetype(end) - from);
      return true;
    }
    case Kind::Values:
      break;
  }
  // Any text value, as held_text takes it: a null one reads as empty.
  const QVariant& v = values_[i];
  if (v.typeId() != QMetaType::QString) return false;
  *out = *static_cast<const QString*>(v.constData());
  return true;
}

QVariant CellColumn::at(qsizetype i) const {
  switch (kind_) {
    case Kind::Integers:
      return QVariant(integers_[size_t(i)]);
    case Kind::Texts: {
      const quint32 end = ends_[size_t(i)];
      if (end & kAside) return aside_.at(i);
      const qsizetype from = start(i);
      // Never null, as the texts it was made of.
      if (qsizetype(end) == from) return QString("");
      return QString::fromLatin1(bytes_.data() + from, qsizetype(end) - from);
    }
    case Kind::Values:
      break;
  }
  return values_[i];
}

// The texts "ab", "" and "c" give the bytes "abc" and the ends 2, 2, 3. A wide text after them
// adds no bytes and gets the end 3 with kAside set, so the next row still starts at 3.
void CellColumn::push_text(const QString& s) {
  const auto* c = reinterpret_cast<const char16_t*>(s.constData());
  const qsizetype n = s.size();
  bool narrow = true;
  for (qsizetype k = 0; k < n && narrow; ++k) narrow = c[k] < 256;
  if (!narrow) {
    aside_.emplace(qsizetype(ends_.size()), s);
    ends_.push_back(quint32(bytes_.size()) | kAside);
    return;
  }
  const size_t from = bytes_.size();
  bytes_.resize(from + size_t(n));
  for (qsizetype k = 0; k < n; ++k) bytes_[from + size_t(k)] = char(c[k]);
  ends_.push_back(quint32(bytes_.size()));
}

// at reads the compact stores, so the new list is complete before the assignment replaces them.
void CellColumn::to_values() {
  if (kind_ == Kind::Values) return;
  QVector<QVariant> v;
  v.reserve(size());
  for (qsizetype i = 0; i < size(); ++i) v.push_back(at(i));
  *this = CellColumn(std::move(v));
}

QVector<QVariant>& CellColumn::values() {
  to_values();
  return values_;
}

// A value of another type, a null included, costs a conversion of the whole column, not just of
// this row.
void CellColumn::set(qsizetype i, QVariant v) {
  if (kind_ == Kind::Integers && is_integer(v)) {
    integers_[size_t(i)] = *static_cast<const qint64*>(v.constData());
    return;
  }
  if (kind_ == Kind::Texts && is_text(v)) {
    // Its place in the buffer stays; it is read from aside from now on.
    ends_[size_t(i)] |= kAside;
    aside_[i] = v.toString();
    return;
  }
  to_values();
  values_[i] = std::move(v);
}

void CellColumn::push_back(QVariant v) {
  if (kind_ == Kind::Integers && is_integer(v)) {
    integers_.push_back(*static_cast<const qint64*>(v.constData()));
    return;
  }
  if (kind_ == Kind::Texts && is_text(v) &&
      bytes_.size() + size_t(v.toString().size()) <= kMostBytes) {
    push_text(*static_cast<const QString*>(v.constData()));
    return;
  }
  to_values();
  values_.push_back(std::move(v));
}

void CellColumn::append(CellColumn other) {
  if (other.size() == 0) return;
  if (size() == 0 && capacity() <= other.size()) {  // room reserved is kept
    *this = std::move(other);
    return;
  }
  if (kind_ == Kind::Integers && other.kind_ == Kind::Integers) {
    integers_.insert(integers_.end(), other.integers_.begin(), other.integers_.end());
    return;
  }
  if (kind_ == Kind::Texts && other.kind_ == Kind::Texts &&
      bytes_.size() + other.bytes_.size() <= kMostBytes) {
    // The other column's rows follow ours: with 3 bytes here, its end 2 becomes 5, and its aside
    // row 0 moves to our row count. The sum stays within 31 bits by the test above, so it cannot
    // spill into the kAside bit.
    const qsizetype rows = size();
    const auto shift = quint32(bytes_.size());
    bytes_ += other.bytes_;
    for (const quint32 end : other.ends_)
      ends_.push_back(((end & ~kAside) + shift) | (end & kAside));
    for (auto& [row, text] : other.aside_) aside_.emplace(row + rows, std::move(text));
    return;
  }
  to_values();
  other.to_values();
  values_.append(std::move(other.values_));
}

// Does nothing for a compact column, whose capacity is reported as its size.
void CellColumn::reserve(qsizetype n) {
  if (kind_ == Kind::Values) values_.reserve(n);
}

qsizetype CellColumn::capacity() const {
  return kind_ == Kind::Values ? values_.capacity() : size();
}

// With from = {2, 0, 1}, the values a, b, c become c, a, b. A row should be named once only, as
// gathered moves value objects out.
void CellColumn::reorder(const std::vector<int>& from) {
  std::vector<std::pair<int, int>> at;
  at.reserve(from.size());
  for (int r : from) at.emplace_back(0, r);
  std::vector<int> order(from.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  *this = gathered({this}, at, order);
}

CellColumn CellColumn::gathered(const std::vector<CellColumn*>& parts,
                                const std::vector<std::pair<int, int>>& at,
                                const std::vector<int>& order) {
  auto part = [&](int i) -> CellColumn& { return *parts[size_t(at[size_t(i)].first)]; };
  auto row = [&](int i) { return qsizetype(at[size_t(i)].second); };
  const bool all = std::all_of(parts.begin(), parts.end(), [&](const CellColumn* p) {
    return p->kind_ == parts.front()->kind_;
  });
  // Parts of mixed kinds, or no parts at all, give a column of value objects.
  const Kind kind = parts.empty() || !all ? Kind::Values : parts.front()->kind_;
  CellColumn out;
  if (kind == Kind::Integers) {
    out.kind_ = Kind::Integers;
    out.integers_.reserve(order.size());
    for (int i : order) out.integers_.push_back(part(i).integer(row(i)));
    return out;
  }
  if (kind == Kind::Texts) {
    // The buffer made once at its size: a list of a million rows is not copied as it grows.
    size_t bytes = 0;
    // Aside rows count for nothing, so bytes left behind by set are dropped here.
    for (int i : order) {
      const CellColumn& p = part(i);
      const qsizetype r = row(i);
      if (!(p.ends_[size_t(r)] & kAside)) bytes += size_t(p.ends_[size_t(r)]) - size_t(p.start(r));
    }
    if (bytes <= kMostBytes) {
      out.kind_ = Kind::Texts;
      out.bytes_.resize(bytes);
      out.ends_.reserve(order.size());
      size_t to = 0;
      for (int i : order) {
        const CellColumn& p = part(i);
        const qsizetype r = row(i);
        const quint32 end = p.ends_[size_t(r)];
        if (end & kAside) {
          out.aside_.emplace(qsizetype(out.ends_.size()), p.aside_.at(r));
          out.ends_.push_back(quint32(to) | kAside);
          continue;
        }
        const size_t n = size_t(end) - size_t(p.start(r));
        if (n) std::memcpy(out.bytes_.data() + to, p.bytes_.data() + p.start(r), n);
        to += n;
        out.ends_.push_back(quint32(to));
      }
      return out;
    }
  }
  // Also reached by text parts too large together for one buffer; compact parts are copied through
  // at and stay intact.
  out.values_.reserve(qsizetype(order.size()));
  for (int i : order) {
    CellColumn& p = part(i);
    if (p.kind_ == Kind::Values)
      out.values_.push_back(std::move(p.values_[row(i)]));
    else
      out.values_.push_back(p.at(row(i)));
  }
  return out;
}

}  // namespace orx
