/*
 * Exercises an in-memory table that keeps its rows in stored order and shows them through a
 * selected order and an optional filter. Rows are addressed by stored row number: visible_rows()
 * lists these numbers in shown order, while go_top, skip, seek and locate move a current-row
 * pointer that field() reads from. An order is defined under a tag before set_order selects it.
 * The results are compared with lists worked out by hand, with a stable sort, or with a table
 * built afresh. The last test covers the session that holds tables by name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/datasession.h"
#include "core/text.h"

using namespace orx;

namespace {
// The ids are stored as 3, 1, 4, 2, while name order gives 1, 4, 3, 2 and id order 1, 2, 3, 4, so
// a result tells which order was used. Both orders are defined but none is selected, so a test
// that selects none walks the stored order.
std::shared_ptr<WorkTable> names_table() {
  auto t = std::make_shared<WorkTable>(
      "cNames", QList<Column>{{"id", FieldType::Integer}, {"name", FieldType::Text, 20}});
  for (auto [id, name] : {std::pair{3, "Baker"}, {1, "Adams"}, {4, "Bakely"}, {2, "Carter"}})
    t->append({{"id", id}, {"name", name}});
  t->define_order("name", "name");
  t->define_order("id", "id");
  return t;
}

// Reads column n of the shown rows, in shown order; ids() does the same for tables whose key
// column is called id.
QList<int> ids_of(const WorkTable& t) {
  QList<int> out;
  for (int r : t.visible_rows()) out << int(to_int(t.value(r, "n")));
  return out;
}

QList<int> ids(const WorkTable& t) {
  QList<int> out;
  for (int r : t.visible_rows()) out << int(t.value(r, "id").toLongLong());
  return out;
}
}  // namespace

TEST(WorkTable, OrdersAscendingDescendingAndKeptUpToDate) {
  auto t = names_table();
  t->set_order("name");
  EXPECT_EQ(ids(*t), (QList<int>{1, 4, 3, 2}));
  t->set_order("name", true);
  EXPECT_EQ(ids(*t), (QList<int>{2, 3, 4, 1}));
  t->append({{"id", 5}, {"name", "Able"}});
  t->set_order("name");
  EXPECT_EQ(ids(*t), (QList<int>{5, 1, 4, 3, 2}));
  // set_value takes a stored row number, so the shown position 0 is first turned into one through
  // visible_rows(). Able, first by name, becomes Zed and goes last.
  t->set_value(t->visible_rows()[0], "name", "Zed");
  EXPECT_EQ(ids(*t).back(), 5);
  // A change of another column keeps the order; the order on that column follows it.
  t->set_value(t->visible_rows()[0], "id", 9);
  EXPECT_EQ(ids(*t), (QList<int>{9, 4, 3, 2, 5}));
  t->set_order("id");
  EXPECT_EQ(ids(*t), (QList<int>{2, 3, 4, 5, 9}));
  // An order by a function may read any column: every change re-sorts it.
  t->define_order("len", [](const WorkTable& w, int r) {
    // The key is the length of the name times 100 plus the id: Zed 305, Baker 503, Adams 509,
    // Carter 602, Bakely 604.
    return QVariant(w.value(r, "name").toString().size() * 100 + w.value(r, "id").toInt());
  });
  t->set_order("len");
  EXPECT_EQ(ids(*t), (QList<int>{5, 3, 9, 2, 4}));
  t->set_value(t->visible_rows()[2], "id", 1);  // Adams: 501 now sorts before Baker's 503
  EXPECT_EQ(ids(*t), (QList<int>{5, 1, 3, 2, 4}));

  // Numbers of both kinds order by value, equal ones as they were stored; an empty one first.
  WorkTable numbers("cNumbers", {{"n", FieldType::Integer}});
  for (int i = 0; i < 5; ++i) numbers.append_row({qint64(i)});
  // Row i holds i in column n, so the order function can look up its key by that value. It
  // captures the keys by value because the table goes on using the function after this lambda has
  // returned.
  auto order_by = [&](const QString& tag, QList<QVariant> keys) {
    numbers.define_order(tag,
                         [keys](const WorkTable& w, int r) { return keys[to_int(w.value(r, 0))]; });
    numbers.set_order(tag);
  };
  // Row 3 has key 1 and row 1 has 1.5; rows 0, 2 and 4 tie at 2, the last of them as a double, and
  // keep their stored sequence.
  order_by("mixed", {qint64(2), 1.5, qint64(2), qint64(1), 2.0});
  EXPECT_EQ(ids_of(numbers), (QList<int>{3, 1, 0, 2, 4}));
  order_by("empty", {qint64(2), 1.5, qint64(2), qint64(1), QVariant()});
  EXPECT_EQ(ids_of(numbers), (QList<int>{4, 3, 1, 0, 2}));
}

TEST(WorkTable, RecordPointerWalksOrderAndFilter) {
  auto t = names_table();
  t->set_order("id");
  t->set_filter([](const WorkTable& w, int r) { return w.value(r, "id").toInt() != 2; });
  t->go_top();
  QList<int> seen;
  // Skipping past the last shown row makes eof() true, which ends the walk after id 4.
  while (!t->eof()) {
    seen << t->field("id").toInt();
    t->skip();
  }
  EXPECT_EQ(seen, (QList<int>{1, 3, 4}));
  // The filter counts for visible_count() and not for row_count(): three of the four rows pass it.
  EXPECT_EQ(t->visible_count(), 3);
  EXPECT_EQ(t->row_count(), 4);
}

TEST(WorkTable, DeleteHidesRowAndSkipMovesOn) {
  auto t = names_table();
  t->go_top();  // stored order: 3, 1, 4, 2
  t->skip();
  // This removes id 1. The pointer keeps its place until skip() is called: had remove() already
  // moved it on to 4, the skip below would land on 2.
  t->remove();
  EXPECT_EQ(t->row_count(), 3);
  t->skip();
  EXPECT_EQ(t->field("id").toInt(), 4);
  EXPECT_EQ(ids(*t), (QList<int>{3, 4, 2}));
}

TEST(WorkTable, PrefixSeekFindsFirstInOrderOrNothing) {
  auto t = names_table();
  t->set_order("name");
  EXPECT_TRUE(t->seek("Bak"));
  EXPECT_EQ(t->field("id").toInt(), 4);  // Bakely before Baker
  t->set_order("name", true);
  EXPECT_TRUE(t->seek("Bak"));
  // First means first as shown: descending, Baker comes before Bakely.
  EXPECT_EQ(t->field("id").toInt(), 3);
  EXPECT_FALSE(t->seek("Bx"));
  EXPECT_TRUE(t->eof());
  t->set_order("id");
  EXPECT_TRUE(t->seek(qint64(2)));
  EXPECT_EQ(t->field("name").toString(), "Carter");
  EXPECT_FALSE(t->seek(qint64(12)));
}

TEST(WorkTable, SeekRespectsFilter) {
  auto t = names_table();
  t->set_order("name");
  // Bakely is the first name with this start but is hidden, so the seek has to go on to Baker.
  t->set_filter([](const WorkTable& w, int r) { return w.value(r, "id").toInt() != 4; });
  EXPECT_TRUE(t->seek("Bak"));
  EXPECT_EQ(t->field("id").toInt(), 3);
}

TEST(WorkTable, SeekWithTestLooksOnlyInTheKeyRange) {
  auto t = names_table();
  t->append({{"id", 5}, {"name", "Bakerson"}});
  t->append({{"id", 6}, {"name", "Bz"}});
  t->set_order("name");
  const auto odd = [](const WorkTable& w, int r) { return w.value(r, "id").toInt() % 2 == 1; };
  int tested = 0;
  // Counts its calls, so that the test can tell how many rows the seek looked at and not only
  // which one it chose.
  const auto counting_odd = [&](const WorkTable& w, int r) {
    ++tested;
    return odd(w, r);
  };
  // Bakely (4), Baker (3), Bakerson (5): the first odd one in order, and nothing past it looked at.
  EXPECT_TRUE(t->seek("Bak", counting_odd));
  EXPECT_EQ(t->field("id").toInt(), 3);
  EXPECT_EQ(tested, 2);
  t->set_order("name", true);
  EXPECT_TRUE(t->seek("Bak", odd));
  // Descending, the range reads Bakerson 5, Baker 3, Bakely 4, so the first odd id is now 5.
  // Hiding that row below leads to 3.
  EXPECT_EQ(t->field("id").toInt(), 5);
  t->set_filter([](const WorkTable& w, int r) { return w.value(r, "id").toInt() != 5; });
  EXPECT_TRUE(t->seek("Bak", odd));
  EXPECT_EQ(t->field("id").toInt(), 3);
  // A taker outside the key range is not found.
  EXPECT_FALSE(
      t->seek("Bak", [](const WorkTable& w, int r) { return w.value(r, "id").toInt() == 6; }));
  EXPECT_TRUE(t->eof());
}

// A hidden row gives way to the next shown row after it, and to one before it only when none
// follows. With 4, 3 and 2 hidden in ascending name order, the search from 3 finds nothing after
// it, steps back over 4 and ends at 1.
TEST(WorkTable, NearestVisibleIsTheRowElseItsNeighbourInTheShownOrder) {
  // Name order: Adams 1, Bakely 4, Baker 3, Carter 2; stored order: 3, 1, 4, 2.
  struct Case {
    // The empty tag stands for the stored order. Descending reads it backwards as 2, 4, 1, 3, so
    // hiding 1 leads to 3.
    const char* order;
    bool descending;
    QList<int> hidden;
    int from, expected;  // ids; 0 for none
  } cases[] = {
      {"name", false, {}, 2, 2},
      {"name", false, {4}, 4, 3},
      {"name", false, {4, 3, 2}, 3, 1},
      {"name", true, {3}, 3, 4},
      {"name", true, {3, 4, 1}, 3, 2},
      {"", false, {1}, 1, 4},
      {"", true, {1}, 1, 3},
      {"id", false, {1, 2, 3, 4}, 2, 0},
  };
  for (const Case& c : cases) {
    auto t = names_table();
    t->set_order(c.order, c.descending);
    const QList<int> hidden = c.hidden;
    // Looked up before the filter is set, while every row is shown. The row number stays valid
    // when the filter then hides the row.
    const int from_row = t->find_by_order("id", c.from);
    t->set_filter([hidden](const WorkTable& w, int r) {
      return !hidden.contains(int(w.value(r, "id").toLongLong()));
    });
    const int got = t->nearest_visible(from_row);
    // The ids start at 1, so 0 is free to stand for the negative result that means no row is
    // shown.
    EXPECT_EQ(got < 0 ? 0 : int(t->value(got, "id").toLongLong()), c.expected)
        << c.order << (c.descending ? " descending, from " : " ascending, from ") << c.from;
  }
  auto t = names_table();
  const int adams = t->find_by_order("id", 1);
  t->remove_row(adams);
  // A removed row has no neighbour, unlike one that is merely filtered out, and a row number
  // beyond the table is answered in the same way.
  EXPECT_EQ(t->nearest_visible(adams), -1);
  EXPECT_EQ(t->nearest_visible(99), -1);
}

// One row changed at a time, as the selection screen refreshes one patient: the shown rows, the
// row's places and its neighbour must be what building the shown rows afresh gives.
TEST(WorkTable, UpdatingOneRowAgreesWithBuildingTheShownRowsAfresh) {
  const char* const names[] = {"Baker", "Adams", "Baker", "Carter", "Adams", "Dunn", "Baker"};
  for (const char* order : {"", "name", "id"}) {
    for (const bool descending : {false, true}) {
      SCOPED_TRACE(std::string(order) + (descending ? " descending" : " ascending"));
      WorkTable t("cRows", {{"id", FieldType::Integer},
                            {"name", FieldType::Text, 10},
                            {"done", FieldType::Logical}});
      // 17 and 40 have no common factor, so the ids are 0 to 39, each once, in scrambled order.
      // The names repeat and give ties in the name order.
      for (int i = 0; i < 40; ++i)
        t.append({{"id", (i * 17) % 40}, {"name", names[i % 7]}, {"done", i % 3 == 0}});
      t.define_order("name", "name");
      t.define_order("id", "id");
      t.set_order(order, descending);
      const int done = t.column("done");
      auto open = [done](const WorkTable& w, int r) { return !w.value(r, done).toBool(); };
      t.set_filter(open);
      t.visible_rows();  // built once, then only kept up to date
      quint32 seed = 11;
      // The fixed seed makes every run take the same steps, and unsigned arithmetic wraps without
      // undefined behaviour. Dividing by 65536 uses the upper bits, because the low bits of such a
      // generator repeat after short cycles.
      auto next = [&seed](quint32 n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
      for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        const int row = int(next(40));
        // Must be read before the update, since it is what move.from is checked against; it is
        // negative for a row that is hidden.
        const int was = t.visible_position(row);
        QVariantMap values = {{"done", next(2) == 0}};
        // Steps 24, 49, 74 and 99 change the name as well; the others touch only the column that
        // the filter reads.
        const bool renamed = step % 25 == 24;
        if (renamed) values.insert("name", names[next(7)]);
        const WorkTable::RowMove move = t.update_row(row, values);
        // Renaming moves the row in the name order: that order is built afresh.
        EXPECT_EQ(move.kept, !(renamed && QString(order) == "name"));
        // The rebuilding is done on a copy. Setting the filter on t itself would throw away the
        // list that has been kept up to date step by step, and the comparison would prove nothing.
        WorkTable fresh = t;
        fresh.set_filter(open);  // shown rows built again from the stored ones
        EXPECT_EQ(ids(t), ids(fresh));
        if (move.kept) {
          EXPECT_EQ(move.from, was);
          EXPECT_EQ(move.to, fresh.visible_position(row));
        }
        EXPECT_EQ(t.visible_position(row), fresh.visible_position(row));
        // The neighbour of a hidden row: the next shown one in the whole order, else the one
        // before.
        WorkTable all = t;
        all.clear_filter();
        // Without the filter this is the whole order, hidden rows included, so the tested row has
        // a place in it from which to search both ways.
        const QVector<int> every = all.visible_rows();
        const qsizetype at = every.indexOf(row);
        int expected = -1;
        // The search starts at the row itself, so a shown row is its own answer. The backward loop
        // does nothing once this one has found a row.
        for (qsizetype i = at; i < every.size() && expected < 0; ++i)
          if (fresh.visible_position(every[i]) >= 0) expected = every[i];
        for (qsizetype i = at - 1; i >= 0 && expected < 0; --i)
          if (fresh.visible_position(every[i]) >= 0) expected = every[i];
        EXPECT_EQ(t.nearest_visible(row), expected);
      }
    }
  }
  WorkTable t("cRows", {{"id", FieldType::Integer}});
  t.append({{"id", 5}});
  t.append({{"id", 5}});
  t.append({{"id", 6}});
  t.define_order("id", "id");
  // Removal leaves the other rows their numbers, so the second 5 is still row 1, and the removed
  // value can still be read by its row number at the end.
  t.remove_row(0);
  t.set_filter([](const WorkTable& w, int r) { return w.value(r, 0).toInt() != 5; });
  // Shown or not, the first live row of the key; deleted rows and absent keys are not found.
  EXPECT_EQ(t.find_any_by_order("id", 5), 1);
  EXPECT_EQ(t.find_any_by_order("id", 6), 2);
  EXPECT_EQ(t.find_any_by_order("id", 7), -1);
  // A tag that was not defined gives the same -1 as an absent key.
  EXPECT_EQ(t.find_any_by_order("nothing", 5), -1);
  EXPECT_FALSE(t.update_row(0, {{"id", 6}}).kept);  // a deleted row is not changed
  EXPECT_EQ(t.value(0, 0).toInt(), 5);
}

TEST(WorkTable, TextOrdersSortByCharacterCodesWhateverTheTextsShare) {
  // Sets whose texts share long starts, differ past the packed prefix, are prefixes of one
  // another, or hold characters beyond one byte (before and after the sixteenth).
  const QList<QStringList> sets = {
      {"SMITH, JOHN", "SMITH, JOAN", "SMITH", "SMITH, JOHN (AB)", "", "SMITHE", "SMITH, JOHN"},
      {" (616) 555-1412", "       555-1412", " (616) 555-1411", " (616) 555-14120",
       " (616) 555-1412    (AB)", " (617) 555-0000"},
      {"ÉCOLE", "ECOLE", "Ωmega", "ωmega", "Zed", QString(QChar(0x4E2D)) + "文"},
      {"AAAAAAAAAAAAAAAAAAAA" + QString(QChar(0x0100)), "AAAAAAAAAAAAAAAAAAAAB",
       "AAAAAAAAAAAAAAAAAAAA"},
      {QString("A") + QChar(0) + "B", "A", QString("A") + QChar(0), "AB"},
  };
  for (const QStringList& texts : sets) {
    WorkTable t("cTexts", {{"n", FieldType::Integer}, {"text", FieldType::Text, 40}});
    // Column n holds the index of the text in its set, so the shown order can be compared directly
    // with the sorted indexes.
    for (int i = 0; i < texts.size(); ++i) t.append({{"n", i}, {"text", texts[i]}});
    t.define_order("text", "text");
    t.set_order("text");
    QList<int> expected(texts.size());
    for (int i = 0; i < texts.size(); ++i) expected[i] = i;
    // The reference goes by UTF-16 code units, which places ÉCOLE after Zed. It is stable: the two
    // equal texts at 0 and 6 of the first set stay in that sequence.
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      return QString::compare(texts[a], texts[b], Qt::CaseSensitive) < 0;
    });
    QList<int> got;
    for (int r : t.visible_rows()) got << int(t.value(r, "n").toLongLong());
    EXPECT_EQ(got, expected) << texts.join(" | ").toStdString();

    // Rows stored in that order, and the order of a table already in it.
    WorkTable stored("cStored", {{"n", FieldType::Integer}, {"text", FieldType::Text, 40}});
    WorkTable::Row row(2);
    for (int i = 0; i < texts.size(); ++i) {
      // One buffer serves all rows. Both cells are written before each append_moved, so nothing
      // from the previous row can slip in.
      row[0] = qint64(i);
      row[1] = texts[i];
      stored.append_moved(row);
    }
    // In the first set the row with n = 0 moves from place 0 to place 3, and the pointer has to
    // move with it.
    stored.go_to(0);  // the pointer stays with its row
    stored.order_stored_by_text(1);
    EXPECT_EQ(to_int(stored.field("n")), 0);
    QList<int> physical;
    // order_stored_by_text moves the rows themselves, so reading plain row numbers from 0 upwards
    // must already give the sorted sequence.
    for (int r = 0; r < stored.physical_count(); ++r) physical << int(to_int(stored.value(r, 0)));
    EXPECT_EQ(physical, expected) << texts.join(" | ").toStdString();
    stored.define_order("text", "text");
    stored.set_order("text", true);
    QList<int> descending;
    for (int r : stored.visible_rows()) descending << int(to_int(stored.value(r, 0)));
    // Descending has to be the exact mirror of ascending, ties included: in the first set, row 6
    // is shown before its equal, row 0.
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, expected) << texts.join(" | ").toStdString();
    // Once a text changes, the order looks at the texts again.
    if (stored.physical_count() > 1) {
      // 0xFFFF is the highest UTF-16 unit, so row 0, which held the smallest text, must now come
      // last. An order still relying on the stored sequence would leave it first.
      stored.set_value(0, 1, QString(QChar(0xFFFF)));
      stored.set_order("text");
      QList<int> changed;
      for (int r : stored.visible_rows()) changed << int(to_int(stored.value(r, 0)));
      EXPECT_EQ(changed.last(), expected.first()) << texts.join(" | ").toStdString();
    }
  }
}

TEST(WorkTable, BlocksOfColumnsAppendInOrderAndARaggedBlockChangesNothing) {
  WorkTable t("cBlocks", {{"n", FieldType::Integer}, {"text", FieldType::Text, 10}});
  // The outer list goes by column and the inner ones by row, so two columns of two values make two
  // rows.
  t.append_columns({{qint64(1), qint64(2)}, {QString("one"), QString("two")}});
  t.append_columns({{}, {}});
  t.append_columns({{qint64(3)}, {QString("three")}});
  EXPECT_EQ(to_int(t.field("n")), 3);  // the last row read is current
  // Kept to show that a refused block fails before anything is added: the first has two numbers
  // but one text, the second lacks a column.
  const quint64 before = t.version();
  EXPECT_THROW(t.append_columns({{qint64(4), qint64(5)}, {QString("four")}}),
               std::invalid_argument);
  EXPECT_THROW(t.append_columns({{qint64(4)}}), std::invalid_argument);
  EXPECT_EQ(t.version(), before);
  QStringList texts;
  for (int r = 0; r < t.physical_count(); ++r) texts << t.value(r, "text").toString();
  EXPECT_EQ(texts, (QStringList{"one", "two", "three"}));
  t.define_order("text", "text");
  t.set_order("text");
  EXPECT_EQ(ids_of(t), (QList<int>{1, 3, 2}));
}

TEST(WorkTable, TextOrderOfALongListIsTheStableOrderOfItsTexts) {
  // Long enough to be sorted in parts: few distinct names, so that equal texts meet across parts.
  std::vector<QString> held;
  quint32 seed = 7;
  for (int i = 0; i < 140000; ++i) {
    seed = seed * 1103515245u + 12345u;
    QString t = "SMITH, ";
    // None, one or two letters from A to D allow only 1 + 4 + 16 = 21 beginnings, so 140000 rows
    // hold a great many equal texts.
    for (int k = 0; k < int((seed >> 8) % 3); ++k)
      t += QChar(u'A' + int((seed >> (12 + 3 * k)) % 4));
    if ((seed >> 28) == 0) t += QChar(0x00C9);
    // Alike in the first sixteen characters and apart after them, or only in length.
    if (((seed >> 24) & 7) == 0) t += QString(12, u'Z') + QChar(u'A' + int((seed >> 20) % 3));
    if (((seed >> 24) & 15) == 1) t += QChar(0);
    held.push_back(t);
  }
  std::vector<const QString*> texts;
  // Addresses are taken only after the list is complete: a vector that grows moves its strings,
  // and earlier pointers would dangle.
  for (const QString& t : held) texts.push_back(&t);
  std::vector<int> expected(texts.size());
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = int(i);
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
    return QString::compare(held[size_t(a)], held[size_t(b)]) < 0;
  });
  EXPECT_EQ(text_order(texts), expected);
}

TEST(WorkTable, SortedRunsMergeIntoTheStableTextOrderOfAllTheirRows) {
  const QStringList names = {
      "SMITH, ANN", "SMITH, ANN",     "ABEL, ZOE", "SMITHERS, ANNABELLE A", "SMITHERS, ANNABELLE B",
      "",           "\u00C9MILE, JO", "SMITH, AN"};
  std::vector<WorkTable::Columns> runs;
  QList<QPair<QString, qint64>> all;
  qint64 id = 0;
  for (int run = 0; run < 3; ++run) {
    WorkTable::Columns columns(2);
    for (int k = 0; k < 5 + run; ++k) {
      // Run 0 takes names 0, 5, 2, 7 and 4. Names 0 and 1 are the same text, so ties arise within
      // a run as well as between runs.
      const QString name = names[(k * 5 + run * 3) % names.size()];
      columns[0] << name;
      // The ids count on through all 18 rows of the three runs, so among equal names a stable
      // merge shows them rising.
      columns[1] << ++id;
      all << qMakePair(name, id);
    }
    // Each run is sorted by its text column before it is handed over, because merging relies on
    // sorted runs. The other column has to move along with the names.
    WorkTable::sort_run(columns, 0);
    runs.push_back(std::move(columns));
  }
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first) < 0;
  });
  QList<int> expected;
  for (const auto& [name, row_id] : all) expected << int(row_id);

  WorkTable t("cRuns", {{"name", FieldType::Text, 30}, {"n", FieldType::Integer}});
  t.append_text_runs(std::move(runs), 0);
  QList<int> stored;
  for (int r = 0; r < t.physical_count(); ++r) stored << int(to_int(t.value(r, "n")));
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(to_int(t.field("n")), expected.back());  // the last row is current
  // The order on the merged column is the stored one, kept by a change.
  t.define_order("name", "name");
  t.set_order("name");
  EXPECT_EQ(ids_of(t), expected);
  // Row 0 holds the empty name, which sorts before the rest; replace() changes the current row, so
  // the pointer is set there first.
  t.go_to(0);
  t.replace("name", QString(QChar(0x00FF)));  // after every other name
  // Only the changed row moves, from first to last, while the others keep their sequence.
  expected.append(expected.takeFirst());
  EXPECT_EQ(ids_of(t), expected);
}

TEST(WorkTable, RunsThatCannotBeMergedAreAppendedAsTheyAre) {
  auto run = [](QVariant name, qint64 n) { return WorkTable::Columns{{name}, {n}}; };
  WorkTable filled("cFilled", {{"name", FieldType::Text, 10}, {"n", FieldType::Integer}});
  filled.append_columns(run(QString("M"), 1));
  std::vector<WorkTable::Columns> runs{run(QString("Z"), 2), run(QString("A"), 3)};
  // Merging by name would give 3, 1, 2, that is A, M, Z. Appending keeps the row already there
  // first and the runs in the sequence given.
  filled.append_text_runs(std::move(runs), 0);  // rows there already
  WorkTable mixed("cMixed", {{"name", FieldType::Text, 10}, {"n", FieldType::Integer}});
  // The list was moved from above, so it is given new contents before it is used again. The null
  // name is what rules out a merge.
  runs = {run(QString("Z"), 2), run(QVariant(), 3)};
  mixed.append_text_runs(std::move(runs), 0);  // not all texts
  auto stored = [](const WorkTable& t) {
    QList<int> ids;
    for (int r = 0; r < t.physical_count(); ++r) ids << int(to_int(t.value(r, "n")));
    return ids;
  };
  EXPECT_EQ(stored(filled), (QList<int>{1, 2, 3}));
  EXPECT_EQ(stored(mixed), (QList<int>{2, 3}));
  // The second run has no column n. The whole call is refused, so the row B of the well-formed
  // first run is not added either.
  runs = {run(QString("B"), 4), WorkTable::Columns{{QString("C")}}};
  EXPECT_THROW(mixed.append_text_runs(std::move(runs), 0), std::invalid_argument);
  EXPECT_EQ(stored(mixed), (QList<int>{2, 3}));
}

TEST(WorkTable, VersionMovesWithTheRowsOnly) {
  auto t = names_table();
  const quint64 start = t->version();
  t->set_order("name");
  t->set_filter([](const WorkTable&, int) { return true; });
  t->go_top();
  // Work derived from the rows alone can be kept while the version stays the same; work that
  // depends on the order, the filter or the pointer cannot rely on it.
  EXPECT_EQ(t->version(), start);
  t->replace("name", "Abel");
  const quint64 replaced = t->version();
  // Only the difference is checked, so nothing may be read into how far the number moves.
  EXPECT_NE(replaced, start);
  t->remove();
  EXPECT_NE(t->version(), replaced);
}

TEST(WorkTable, LocateUsesCurrentOrder) {
  auto t = names_table();
  t->set_order("name", true);
  EXPECT_TRUE(t->locate(
      [](const WorkTable& w, int r) { return begins_with(w.value(r, "name").toString(), "B"); }));
  // Descending by name, Baker is reached before Bakely; in stored order the answer would be 3 too,
  // but ascending it would be 4.
  EXPECT_EQ(t->field("id").toInt(), 3);
  EXPECT_FALSE(t->locate([](const WorkTable&, int) { return false; }));
  EXPECT_TRUE(t->eof());
  // With no current row, field() gives an invalid value.
  EXPECT_FALSE(t->field("id").isValid());
}

TEST(WorkTable, ValuesTakeColumnTypes) {
  WorkTable t("c",
              {{"n", FieldType::Integer}, {"flag", FieldType::Logical}, {"d", FieldType::Date}});
  // Each value is converted to the type of its column on the way in: the text 42 becomes a 64-bit
  // integer, and the number 1 a true.
  t.append({{"n", "42"}, {"flag", qint64(1)}, {"d", "2015-10-01"}});
  EXPECT_EQ(t.field("n").typeId(), QMetaType::LongLong);
  // Column names are matched whatever their case, and an unknown one gives an invalid value below.
  EXPECT_TRUE(t.field("FLAG").toBool());
  EXPECT_EQ(t.field("d").toDate(), QDate(2015, 10, 1));
  EXPECT_FALSE(t.field("missing").isValid());
}

TEST(DataSession, ReplacesByNameAndComparesByItsRule) {
  DataSession whole, screen(TextEquality::BeginsWith);
  auto first = whole.create("cX", {{"a"}});
  // Table names ignore case too, so this takes the place of the first table. The shared pointer in
  // first keeps the old one alive.
  auto second = whole.create("CX", {{"b"}});
  EXPECT_EQ(whole.table("cx"), second);
  EXPECT_EQ(first->column("a"), 0);  // the old table lives on for whoever still holds it
  EXPECT_TRUE(whole.text_equal("7242 ", "7242"));
  EXPECT_FALSE(whole.text_equal("7242", "724"));
  // Under this rule the second text must be the start of the first, so the arguments cannot be
  // swapped, and an empty second text matches. The default rule compares whole texts but ignores
  // trailing blanks.
  EXPECT_TRUE(screen.text_equal("7242", "724"));
  EXPECT_TRUE(screen.text_equal("7242", ""));
  whole.close("cX");
  EXPECT_FALSE(whole.has("cX"));
}
