#pragma once
// A result set that a query leaves under a name: its caller changes, orders, filters and walks it
// with a record pointer, without touching the stored table.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/cell_column.h"
#include "core/value.h"

namespace orx {

struct Column {
  QString name;
  FieldType type = FieldType::Text;
  int width = 0;
};

class WorkTable {
 public:
  using Row = QVector<QVariant>;
  using Columns = QVector<QVector<QVariant>>;  // a block of rows, by column
  using Block = std::vector<CellColumn>;       // the same, each column compact where it can be
  using KeyFn = std::function<QVariant(const WorkTable&, int row)>;
  using RowTest = std::function<bool(const WorkTable&, int row)>;
  using Watcher = std::function<void()>;

  WorkTable(QString name, QList<Column> columns);

  const QString& name() const { return name_; }
  const QList<Column>& columns() const { return columns_; }
  int column_count() const { return int(columns_.size()); }
  int column(const QString& field) const;  // case-insensitive; -1 when absent
  bool has_column(const QString& field) const { return column(field) >= 0; }
  // Gives a column another type, converting its values (a computed column typed by its use).
  void set_column_type(const QString& field, FieldType type);

  int row_count() const { return live_; }  // rows not deleted, filter aside
  int visible_count() const;               // rows not deleted that pass the filter
  // Row numbers run 0..physical_count-1.
  int physical_count() const { return int(deleted_.size()); }
  bool is_deleted(int row) const { return deleted_[row]; }
  // A number that moves on with every change of the rows: what is worked out from them may be
  // kept while it stays the same.
  quint64 version() const { return version_; }

  QVariant value(int row, int col) const { return cells_[size_t(col)].at(row); }
  QVariant cell(int row, int col) const { return value(row, col); }
  // A row's text without copying it; false when the value is no text.
  bool text(int row, int col, QAnyStringView* out) const {
    return cells_[size_t(col)].text(row, out);
  }
  QVariant value(int row, const QString& field) const;
  void set_value(int row, const QString& field, const QVariant& v);
  void set_value(int row, int col, const QVariant& v);

  // Adds a row of blank values with the given fields set; it becomes the current row.
  int append(const QVariantMap& values = {});
  int append_row(Row values);    // values in column order, converted to the column types
  int append_typed(Row values);  // values already in column order and types, as a reader makes
  // The same, moving the values out of a full row that the caller then fills again: a reader of
  // a hundred thousand rows allocates none.
  int append_moved(Row& values);
  // Rows given by column, every column as long and in its type, as readers made them on other
  // threads; the last becomes the current row. A block whose columns differ in length is refused.
  void append_columns(Columns block);
  void append_block(Block block);
  // Runs of rows by column, each in the order of one text column already (as sort_run puts a
  // run), merged into that order on the worker threads: an empty table then holds its rows in
  // it, and an order on that column sorts nothing. Appended as they are otherwise.
  void append_text_runs(std::vector<Columns> runs, int col);
  // The same with compact runs (blocks of a large list made compact as they are read): the
  // table's columns stay compact.
  void append_text_runs(std::vector<Block> runs, int col);
  // A block's columns compact where their values allow it.
  static Block compacted(Columns columns);
  // A run's rows in the order of one column's texts, equal texts keeping theirs; left as it is
  // when the column holds anything but texts.
  static void sort_run(Columns& run, int col);
  static void sort_run(Block& run, int col);
  // Puts the stored rows in the order of one text column's values, equal texts keeping theirs,
  // when every live row holds a text there: a list read once and shown in that order most often
  // then finds its rows already sorted. Row numbers change; the record pointer stays on its row.
  void order_stored_by_text(int col);
  void reserve(int rows);
  void remove_row(int row);
  void zap();

  // Record pointer, in the current order and filter. recno() is -1 at the end of the table.
  int recno() const { return current_; }
  bool eof() const { return current_ < 0; }
  void go_top();
  void go_bottom();
  void skip(int n = 1);
  bool go_to(int row);  // false, and the pointer at the end, when the row is deleted or absent
  // Called after the record pointer moved to another row or to the end, whatever moved it: a
  // grid shows the table's current row through this, so the two never disagree. The returned
  // number unwatches.
  int watch_pointer(Watcher watcher);
  void unwatch_pointer(int id);
  QVariant field(const QString& name) const;              // current row; invalid at the end
  void replace(const QString& field, const QVariant& v);  // current row
  void remove();                                          // deletes the current row

  // Index orders, built when first used and kept up to date by every change.
  void define_order(const QString& tag, KeyFn key);
  void define_order(const QString& tag, const QString& field);  // the field's value as key
  bool set_order(const QString& tag, bool descending = false);  // "" is the stored order
  const QString& order() const { return order_; }
  bool descending() const { return descending_; }

  void set_filter(RowTest test);
  void clear_filter() { set_filter(nullptr); }

  QVector<int> visible_rows() const;  // row numbers in the current order and filter
  // The row itself when it is shown; else, in the current order as if unfiltered, the first row
  // after it that the filter shows, else the last one before it. -1 when the row is deleted or
  // absent, or nothing is shown.
  int nearest_visible(int row) const;

  // First row in the current order and filter that passes the test; moves the pointer there,
  // or to the end when none does.
  bool locate(const RowTest& test);
  // Prefix seek on the current order: the first row (in the order's direction, passing the
  // filter) whose key begins with a text key, or equals a key of another type. Moves the pointer;
  // to the end when nothing matches.
  bool seek(const QVariant& key);
  // The same, taking only rows that also pass the test: a search whose matches all lie within
  // one key range of the order looks at that range alone.
  bool seek(const QVariant& key, const RowTest& also);
  int find_by_order(const QString& tag, const QVariant& key, bool descending = false,
                    const RowTest& also = nullptr) const;

  // Changing one row of a large list without building its shown rows again: where the row was
  // and is among the shown rows (-1: not shown). kept is false when the shown rows had to be
  // built afresh (an order on a changed field, say); from and to then say nothing.
  struct RowMove {
    bool kept = false;
    int from = -1;
    int to = -1;
  };
  // Sets the fields of a live row and shows or hides it by the filter, the other rows staying
  // in their places.
  RowMove update_row(int row, const QVariantMap& values);
  // The first live row in the order whose key equals the key, shown by the filter or not; -1
  // when none.
  int find_any_by_order(const QString& tag, const QVariant& key) const;
  // The row's place among the shown rows; -1 when it is not shown.
  int visible_position(int row) const { return position_of(row); }

 private:
  struct Order {
    KeyFn key;
    int column = -1;                 // the one column the key reads; -1 when it may read any
    mutable QVector<int> sorted;     // live rows, ascending by key
    mutable QVector<QVariant> keys;  // in sorted order; only for a key of more than one column
    mutable bool dirty = true;
    // Every key a text, or every key a number: keys that order one way whichever two are
    // compared, as finding a row by its key needs.
    mutable bool uniform = false;
  };
  // Watchers belong to the object watched: a copy of the table starts unwatched.
  struct Watchers {
    Watchers() = default;
    Watchers(const Watchers&) {}
    Watchers& operator=(const Watchers&) { return *this; }
    std::vector<std::pair<int, Watcher>> list;
    int next_id = 0;
  };
  void set_current(int row);
  void changed();
  void changed_column(int col);  // one value of the column changed
  const Order& built(const QString& tag) const;
  QVariant sorted_key(const Order& o, qsizetype i) const;  // the key at a sorted place
  // The key at a sorted place against a key (its text, when it is one): texts compared in place.
  int compare_at(const Order& o, qsizetype i, const QVariant& key, const QString* key_text) const;
  // Whether the key at a sorted place begins with a text key, or equals a key of another type.
  bool matches_at(const Order& o, qsizetype i, const QVariant& key, const QString* key_text) const;
  qsizetype lower_bound_of(const Order& o, const QVariant& key) const;  // first key not below
  const QVector<int>& visible() const;
  int position_of(int row) const;
  // Whether row a comes before row b in the order (none: the stored order) and the current
  // direction, filter aside.
  bool before(const Order* order, int a, int b) const;
  // The row's index in its order's sorted rows; -1 when absent.
  qsizetype sorted_index(const Order& o, int row) const;

  QString name_;
  QList<Column> columns_;
  std::map<QString, int> column_index_;        // upper-cased name -> index
  void check_block(const Block& block) const;  // throws on a ragged block
  // By column, then row: a pass over one field, as a filter or an order makes, reads one array.
  std::vector<CellColumn> cells_;
  QVector<bool> deleted_;
  int live_ = 0;
  int current_ = -1;
  std::map<QString, Order> orders_;  // upper-cased tag
  QString order_;
  bool descending_ = false;
  RowTest filter_;
  mutable QVector<int> visible_;
  mutable QVector<int> position_;  // row -> index in visible_, -1 when not visible
  // Rows moved in or out of visible_ one at a time since it was built: position_ still tells
  // which rows are shown, but their places are found by the order.
  mutable bool positions_moved_ = false;
  mutable bool visible_dirty_ = true;
  quint64 version_ = 0;
  // The column the stored rows are in the text order of, while the version stays the same.
  int text_sorted_column_ = -1;
  quint64 text_sorted_version_ = 0;
  Watchers watchers_;
};

// Orders two keys: numbers by value, dates by day, texts by character codes, null first.
int compare_keys(const QVariant& a, const QVariant& b);

// The positions of the texts in the order of their character codes, equal texts by position.
std::vector<int> text_order(const std::vector<const QString*>& texts);
std::vector<int> text_order(const std::vector<QAnyStringView>& texts);
// Runs of positions, each in the order of its texts already, merged into that order over all;
// equal texts keep the order of their runs.
std::vector<int> merge_text_runs(const std::vector<const QString*>& texts,
                                 std::vector<std::vector<int>> runs);
std::vector<int> merge_text_runs(const std::vector<QAnyStringView>& texts,
                                 std::vector<std::vector<int>> runs);

// Character codes of a text, from a position that every text sorted together shares the start
// before, as two numbers that order as the texts do (missing characters as 0): sixteen codes
// when every text's are below 256 there (narrow), else eight. Sorting a large list compares
// these in place and only equal ones in full.
struct TextPrefix {
  quint64 high = 0, low = 0;
  TextPrefix() = default;
  TextPrefix(QAnyStringView text, qsizetype from, bool narrow);
  bool operator<(const TextPrefix& o) const { return high != o.high ? high < o.high : low < o.low; }
  bool operator==(const TextPrefix& o) const { return high == o.high && low == o.low; }

  // Where the prefixes of these texts start and whether they can be narrow.
  struct Layout {
    qsizetype from = 0;
    bool narrow = true;
  };
  static Layout layout(const std::vector<QAnyStringView>& texts);
};

}  // namespace orx
