#include "db/sqlite_trim.h"

#include <sqlite3.h>

#include <bitset>
#include <cstring>
#include <memory>
#include <vector>

namespace orx {

namespace {

// The set's characters as SQLite splits them (a byte, and after a lead byte the continuation
// bytes), in order. A text's first or last byte below 0x80 can only be one of the set's
// single-byte characters, also stored as a bitmap.
struct CharSet {
  std::vector<std::vector<unsigned char>> chars;
  std::bitset<128> ascii;

  explicit CharSet(const unsigned char* z) {
    while (*z) {
      const unsigned char* start = z;
      if (*z++ >= 0xc0)
        while ((*z & 0xc0) == 0x80) ++z;
      chars.emplace_back(start, z);
      if (z - start == 1 && *start < 0x80) ascii.set(*start);
    }
  }

  // The length of the first character of the set, in SQLite's order, that the text ends with
  // (at_end) or begins with; 0 for none.
  unsigned match(const unsigned char* text, unsigned n, bool at_end) const {
    if (n == 0) return 0;
    const unsigned char edge = at_end ? text[n - 1] : text[0];
    if (edge < 0x80) return ascii.test(edge) ? 1 : 0;
    for (const auto& c : chars) {
      const auto len = unsigned(c.size());
      if (len <= n && std::memcmp(at_end ? text + n - len : text, c.data(), len) == 0) return len;
    }
    return 0;
  }
};

void delete_set(void* p) { delete static_cast<CharSet*>(p); }

constexpr int kLeft = 1, kRight = 2, kBoth = 3;

void set_trim(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  const unsigned char* text = sqlite3_value_text(argv[0]);
  if (!text) return;
  unsigned n = unsigned(sqlite3_value_bytes(argv[0]));
  auto* set = static_cast<const CharSet*>(sqlite3_get_auxdata(ctx, 1));
  std::unique_ptr<CharSet> fresh;
  if (!set || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    const unsigned char* chars = sqlite3_value_text(argv[1]);
    if (!chars) return;
    fresh = std::make_unique<CharSet>(chars);
    set = fresh.get();
  }
  const int flags = *static_cast<const int*>(sqlite3_user_data(ctx));
  if (flags & kLeft)
    for (unsigned len; (len = set->match(text, n, false)) > 0; n -= len) text += len;
  if (flags & kRight)
    for (unsigned len; (len = set->match(text, n, true)) > 0;) n -= len;
  sqlite3_result_text(ctx, reinterpret_cast<const char*>(text), int(n), SQLITE_TRANSIENT);
  // Cached for the statement's next rows while the set stays the same; SQLite frees it.
  if (fresh) sqlite3_set_auxdata(ctx, 1, fresh.release(), delete_set);
}

// cleaning_changes(x, width, both_ends, set): whether trimming the set's characters off x (at
// both ends, or trailing) and cutting it to width characters would change it, a null and a value
// that is not a text counting as changed. One call without a copy, for a check over every
// patient where the same in trim and substr took several.
void cleaning_changes(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    sqlite3_result_int(ctx, 1);
    return;
  }
  const unsigned char* text = sqlite3_value_text(argv[0]);
  if (!text) return;
  const auto n = unsigned(sqlite3_value_bytes(argv[0]));
  auto* set = static_cast<const CharSet*>(sqlite3_get_auxdata(ctx, 3));
  std::unique_ptr<CharSet> fresh;
  if (!set || sqlite3_value_type(argv[3]) == SQLITE_NULL) {
    const unsigned char* chars = sqlite3_value_text(argv[3]);
    if (!chars) return;
    fresh = std::make_unique<CharSet>(chars);
    set = fresh.get();
  }
  bool changes = set->match(text, n, true) > 0 ||
                 (sqlite3_value_int(argv[2]) != 0 && set->match(text, n, false) > 0);
  const sqlite3_int64 width = sqlite3_value_int64(argv[1]);
  if (!changes && n > width) {
    sqlite3_int64 chars = 0;  // characters as substr counts them: every byte but a continuation
    for (unsigned i = 0; i < n; ++i) chars += (text[i] & 0xc0) != 0x80;
    changes = chars > width;
  }
  sqlite3_result_int(ctx, changes ? 1 : 0);
  if (fresh) sqlite3_set_auxdata(ctx, 3, fresh.release(), delete_set);
}

}  // namespace

bool register_set_trims(sqlite3* db) {
  static const int left = kLeft, right = kRight, both = kBoth;
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  auto add = [&](const char* name, const int* which) {
    return sqlite3_create_function(db, name, 2, flags, const_cast<int*>(which), set_trim, nullptr,
                                   nullptr) == SQLITE_OK;
  };
  return add("ltrim", &left) && add("rtrim", &right) && add("trim", &both) &&
         sqlite3_create_function(db, "cleaning_changes", 4, flags, nullptr, cleaning_changes,
                                 nullptr, nullptr) == SQLITE_OK;
}

}  // namespace orx
