/*
 * Checks that a column of cells gives back the values put in, whether it keeps them as texts, as
 * integers or as value objects. Single columns are first compacted and read back, then changed,
 * joined and reordered, until a value of another kind turns them into value objects. At the end
 * two WorkTables with the same rows, one plain and one compact, go through the same steps and are
 * compared after each. Those steps build on one another: each starts from the order, filter and
 * current row left by the one before.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "core/worktable.h"

using namespace orx;

namespace {

// Texts that meet every way of keeping them: plain, above 127, above 255, empty, with a NUL,
// sharing a start, and blanks after.
const QStringList kNames = {"SMITH, ANN",
                            "SMITH, AN",
                            QString::fromUtf8("\xC3\x89MILE, JO"),
                            "",
                            "ZHANG, WEI",
                            QString::fromUtf8("\xE5\xBC\xA0, WEI"),
                            "SMITH, ANN ",
                            QString("AB") + QChar(0) + "C",
                            "SMITH, ANN",
                            QString::fromUtf8("\xC3\xBF"),
                            "ABEL, ZOE"};

QVector<QVariant> names() {
  QVector<QVariant> out;
  for (const QString& n : kNames) out << n;
  return out;
}

QVector<QVariant> numbers() {
  QVector<QVariant> out;
  // Gives -2, 0, 2, -1, 1 and then repeats, so negatives, zero and duplicates all occur. The cast
  // matters: a plain int would keep the column from being of the kind Integers.
  for (qsizetype i = 0; i < kNames.size(); ++i) out << qint64((i * 7) % 5 - 2);
  return out;
}

}  // namespace

TEST(CellColumn, KeepsEachKindOfValueAsItWasGiven) {
  struct Case {
    const char* what;
    QVector<QVariant> values;
    CellColumn::Kind kind;
  };
  // In each of the last four cases a single value that does not fit makes the whole column value
  // objects.
  const Case cases[] = {
      {"texts", names(), CellColumn::Kind::Texts},
      {"integers", numbers(), CellColumn::Kind::Integers},
      {"a null text among texts", names() << QVariant(QString()), CellColumn::Kind::Values},
      {"an empty value among integers", numbers() << QVariant(), CellColumn::Kind::Values},
      {"an int, not a long one", numbers() << QVariant(3), CellColumn::Kind::Values},
      {"a number among texts", names() << QVariant(qint64(4)), CellColumn::Kind::Values},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CellColumn column = CellColumn::compacted(c.values);
    EXPECT_EQ(column.kind(), c.kind);
    ASSERT_EQ(column.size(), c.values.size());
    for (qsizetype i = 0; i < c.values.size(); ++i) {
      const QVariant v = column.at(i);
      EXPECT_EQ(v, c.values[i]) << i;
      // Equality alone is too weak here: QVariant compares an int 3 and a qint64 3 as equal, and a
      // null QString equals an empty one. The type and the null checks tell them apart.
      EXPECT_EQ(v.typeId(), c.values[i].typeId()) << i;
      EXPECT_EQ(v.isNull(), c.values[i].isNull()) << i;
      EXPECT_EQ(v.toString().isNull(), c.values[i].toString().isNull()) << i;
    }
  }
}

TEST(CellColumn, ChangedJoinedAndReorderedRowsKeepTheirValues) {
  CellColumn texts = CellColumn::compacted(names());
  QVector<QVariant> expected = names();
  // A wide text where a narrow one was, a narrow one where a wide one was.
  texts.set(2, QString::fromUtf8("\xE6\x9D\x8E, NA"));
  expected[2] = QString::fromUtf8("\xE6\x9D\x8E, NA");
  texts.set(5, QString("LI, NA"));
  expected[5] = QString("LI, NA");
  texts.append(CellColumn::compacted(names()));
  expected << names();
  EXPECT_EQ(texts.kind(), CellColumn::Kind::Texts);
  std::vector<int> from;
  // From 22 rows this takes 21, 19 and so on down to 1, so the reorder both reverses rows and
  // drops half of them. The text set at row 5 ends up at position 8, as 21 - 2 * 8 = 5.
  for (int i = int(expected.size()) - 1; i >= 0; i -= 2) from.push_back(i);
  texts.reorder(from);
  ASSERT_EQ(texts.size(), qsizetype(from.size()));
  for (size_t i = 0; i < from.size(); ++i) {
    EXPECT_EQ(texts.at(qsizetype(i)), expected[from[i]]) << i;
    QAnyStringView view;
    ASSERT_TRUE(texts.text(qsizetype(i), &view));
    EXPECT_EQ(view.toString(), expected[from[i]].toString()) << i;
  }
  // A value of another kind makes the column value objects, nothing lost.
  texts.set(0, QVariant());
  EXPECT_EQ(texts.kind(), CellColumn::Kind::Values);
  EXPECT_FALSE(texts.at(0).isValid());
  EXPECT_EQ(texts.at(1), expected[from[1]]);
  CellColumn ints = CellColumn::compacted(numbers());
  ints.append(CellColumn(QVector<QVariant>{QString("x")}));
  EXPECT_EQ(ints.kind(), CellColumn::Kind::Values);
  EXPECT_EQ(ints.at(ints.size() - 1), QVariant(QString("x")));
  EXPECT_EQ(ints.at(1), numbers()[1]);
}

// The same rows as value objects and made compact answer every question alike.
TEST(CellColumn, ACompactTableAnswersAsOneOfValueObjects) {
  const QList<Column> columns = {{"name", FieldType::Text, 20}, {"n", FieldType::Integer}};
  auto block = [] {
    WorkTable::Columns c(2);
    c[0] = names();
    for (qsizetype i = 0; i < c[0].size(); ++i) c[1] << qint64(100 - i);
    return c;
  };
  WorkTable plain("cPlain", columns), compact("cCompact", columns);
  plain.append_columns(block());
  plain.append_columns(block());
  // Here each block is sorted and compacted by itself and the sorted runs are then joined, while
  // plain is ordered after both blocks are in. Equal names must also come out in the same order,
  // which n reveals: SMITH, ANN has 100 and 92 in each block.
  std::vector<WorkTable::Block> runs;
  for (int k = 0; k < 2; ++k) {
    WorkTable::Columns c = block();
    WorkTable::sort_run(c, 0);
    runs.push_back(WorkTable::compacted(std::move(c)));
  }
  compact.append_text_runs(std::move(runs), 0);
  plain.order_stored_by_text(0);
  plain.go_top();
  compact.go_top();
  auto rows = [](const WorkTable& t) {
    QList<QPair<QVariant, QVariant>> out;
    for (int r : t.visible_rows()) out << qMakePair(t.value(r, 0), t.value(r, 1));
    return out;
  };
  auto same = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(rows(compact), rows(plain));
    EXPECT_EQ(compact.recno() < 0, plain.recno() < 0);
    if (compact.recno() >= 0) {
      EXPECT_EQ(compact.field("n"), plain.field("n"));
    }
  };
  same("stored in name order");
  for (WorkTable* t : {&plain, &compact}) {
    t->define_order("name", "name");
    t->define_order("n", "n");
    t->set_order("name", true);
  }
  same("by name, descending");
  for (const QString& key : {QString("SMITH, AN"), QString("SMITH, ANN "), QString(""),
                             QString::fromUtf8("\xC3\x89"), QString("Q")}) {
    SCOPED_TRACE(key.toStdString());
    for (bool descending : {false, true}) {
      plain.set_order("name", descending);
      compact.set_order("name", descending);
      // The first row in the shown order that begins with the key, looked for one by one.
      int first = -1;
      // Stays -1 when no name begins with the key, as for Q, so a seek that fails must leave no
      // current row.
      for (int r : compact.visible_rows())
        if (first < 0 && to_text(compact.value(r, 0)).startsWith(key)) first = r;
      EXPECT_EQ(compact.seek(key), first >= 0);
      EXPECT_EQ(compact.recno(), first);
      EXPECT_EQ(plain.seek(key), first >= 0);
      same("seek");
      int equal = -1;
      // A seek accepts a name that begins with the key, this lookup only the whole name. Plain
      // keeps the direction the loop gave it, so its answer must not depend on that.
      compact.set_order("name");
      for (int r : compact.visible_rows())
        if (equal < 0 && to_text(compact.value(r, 0)) == key) equal = r;
      EXPECT_EQ(compact.find_any_by_order("name", key), equal);
      EXPECT_EQ(plain.find_any_by_order("name", key), equal);
    }
  }
  for (WorkTable* t : {&plain, &compact}) {
    t->set_filter([](const WorkTable& w, int r) { return to_int(w.value(r, "n")) % 2 == 0; });
    t->set_order("n");
    // The rows holding 95 are hidden by the filter, so this seeks a value that is stored but not
    // shown.
    t->seek(qint64(95));
  }
  same("by number, filtered, after a seek");
  for (WorkTable* t : {&plain, &compact}) {
    t->set_order("name");
    t->go_top();
    t->skip(2);
    // Changes the key of the order in use, so the row moves and the next skip starts from its new
    // place. The 6 set after that is even, which keeps the updated row within the filter.
    t->replace("name", QString::fromUtf8("\xE6\x9D\x8E"));
    t->skip(1);
    t->update_row(t->recno(), {{"name", "AAA"}, {"n", qint64(6)}});
  }
  same("after changes");
  for (WorkTable* t : {&plain, &compact}) {
    t->clear_filter();
    t->set_order("name");
  }
  same("every row by name after changes");
}
