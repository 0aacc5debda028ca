/*
 * Gives the conversion screen tests a common starting point, real input to act with and a way to
 * look at the results. Before a test, ConversionFixture fills the clinic's tables, starts the
 * session, sets a user on it and then prepares the work list; afterwards it releases the session.
 * The test clicks through the free functions, which let the resulting events run, and reads a grid
 * through its model. What a screen wrote is read back from the tables themselves, past the screen,
 * into plain structs that can be compared in one assertion.
 */
#pragma once
// A small clinic prepared for conversion, a started session with a logged-in user, and helpers
// that drive the conversion screens with real mouse and key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <memory>

#include "classes/conversion/preparation.h"
#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "classes/ui/worktablemodel.h"
#include "core/value.h"
#include "prog/icdpicker.h"
#include "prog/icdselpat.h"
#include "search/qt_print.h"
#include "support/screen_parts.h"
#include "support/scripted_ui.h"
#include "support/test_clinic.h"

namespace orx::test {

// Three passes, because a handler run in one pass can post events that the next must deliver. A
// timer that is not yet due stays pending.
inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

inline QPoint cell_centre(QTableView* grid, int row, int col) {
  return grid->visualRect(grid->model()->index(row, col)).center();
}

inline void click_cell(QTableView* grid, int row, int col) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell_centre(grid, row, col));
  settle();
}

inline void click_header(QTableView* grid, int section) {
  QHeaderView* h = grid->horizontalHeader();
  // sectionViewportPosition allows for scrolling, and half the width keeps the click off the
  // section edges, where a press would resize the column.
  const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2,
                  h->height() / 2);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  settle();
}

inline QStringList column_texts(QTableView* grid, int col) {
  QStringList out;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    out << grid->model()->index(r, col).data().toString();
  return out;
}

// The grid row showing the text in the column; -1 when none does.
inline int row_showing(QTableView* grid, int col, const QString& text) {
  return int(column_texts(grid, col).indexOf(text));
}

// Keys, shortcuts and QApplication::focusWidget() need an active window; false means that it did
// not become active within Qt's time limit.
inline bool show_and_activate(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  w->activateWindow();
  return QTest::qWaitForWindowActive(w);
}

// What a treatment_diag row holds, for comparing in one assertion.
struct PlanDiag {
  qint64 trtdiag_id = 0;
  QString code;
  QDate effective;
  QDate ended;
  double disp_order = 0;
  qint64 entered_by = 0;
  QDateTime entered;
};

// A work-list row as stored.
struct StoredWorkRow {
  bool converted = false;
  qint64 new_id = 0;
  QString new_diag;
  qint64 newtrtdiag = 0;
  bool operator==(const StoredWorkRow&) const = default;
};

// GoogleTest prints a row with this when a comparison fails; it must be in the namespace of
// StoredWorkRow to be found.
inline std::ostream& operator<<(std::ostream& os, const StoredWorkRow& r) {
  return os << "{converted " << r.converted << ", new_id " << r.new_id << ", new_diag '"
            << r.new_diag.toStdString() << "', newtrtdiag " << r.newtrtdiag << "}";
}

class ConversionFixture : public ::testing::Test {
 protected:
  // Four patients; Ann has four diagnoses, so her order_offset is 4.
  void SetUp() override {
    const qint64 lumbago = clinic.diag("7242", "Lumbago");
    const qint64 cervicalgia = clinic.diag("7231", "Cervicalgia");
    const qint64 sprain = clinic.diag("8470", "Sprain of neck");
    const qint64 spondylosis = clinic.diag("7213", "Lumbosacral spondylosis");
    // 7242 gets two matches, the other codes one each, so Lumbago is the diagnosis that leaves a
    // choice.
    clinic.gem("7242", "M545");
    clinic.gem("7242", "M5450");
    clinic.gem("7231", "M542");
    clinic.gem("8470", "S134XXA");
    clinic.gem("7213", "M47817");
    clinic.icd10("M545", "Low back pain");
    clinic.icd10("M5450", "Low back pain, unspecified");
    clinic.icd10("M542", "Cervicalgia");
    clinic.icd10("S134XXA", "Sprain of ligaments of cervical spine, initial encounter");
    clinic.icd10("M47817", "Spondylosis without myelopathy, lumbosacral region");
    // A code of the keyword search that no GEM row offers.
    search_diag = clinic.diag("M6283", "Muscle spasm of back", true);

    ann = clinic.patient("Smith", "Ann");
    zoe = clinic.patient("Jones", "Zoe");
    cy = clinic.patient("Adams", "Cy");
    dee = clinic.patient("Brown", "Dee");
    ann_plan = clinic.plan(ann);
    ann_lumbago = clinic.diagnosis(ann_plan, lumbago, {}, {}, 2);
    ann_cervicalgia = clinic.diagnosis(ann_plan, cervicalgia, {}, {}, 1);
    clinic.diagnosis(ann_plan, sprain, {}, {}, 3);
    clinic.diagnosis(ann_plan, spondylosis, {}, {}, 4);
    zoe_lumbago = clinic.diagnosis(clinic.plan(zoe), lumbago, {}, {}, 1);
    clinic.diagnosis(clinic.plan(cy), sprain, {}, {}, 1);
    dee_cervicalgia = clinic.diagnosis(clinic.plan(dee), cervicalgia, {}, {}, 1);

    // A failing ASSERT leaves SetUp and the test body is skipped, but TearDown still runs. The
    // session is started first, because prepare_conversion works with session.data.
    ASSERT_TRUE(start_session(session));
    user_id = clinic.user("CONV", {{"user_active", true}});
    session.db.log_user_id = user_id;
    session.oUser.user_valid = true;
    const PreparationResult r = prepare_conversion(clinic.db(), session.data);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // One work row per plan diagnosis: Ann's 4 and one each for Zoe, Cy and Dee make 7.
    ASSERT_EQ(r.count, 7);
  }
  void TearDown() override { release_session(session); }

  // Shown without a modal loop, so the test goes on beside the open picker and owns it.
  std::unique_ptr<icdpicker> open_picker(qint64 patient_id, QWidget* parent = nullptr) {
    auto picker = std::make_unique<icdpicker>(session, patient_id, parent);
    picker->show();
    settle();
    return picker;
  }

  qint64 diag_id(const QString& code) {
    return clinic.db()
        .scalar("SELECT diag_id FROM diagnostics WHERE diag_code = ?", {code})
        .toLongLong();
  }

  // The plan's diagnoses in key order.
  QList<PlanDiag> plan_diags(qint64 plan_id) {
    auto t = clinic.db().select(
        "SELECT td.trtdiag_id, d.diag_code, td.effective_date, td.ended_date, td.disp_order, "
        "td.entered_by, td.entered_date FROM treatment_diag td JOIN diagnostics d "
        "ON d.diag_id = td.diag_id WHERE td.trtplan_id = ? ORDER BY td.trtdiag_id",
        {plan_id}, "cPlan", "treatment_diag");
    QList<PlanDiag> out;
    // A failed select gives an empty list. Codes are trimmed, so padding in the column does not
    // spoil a comparison.
    for (int r = 0; t && r < t->physical_count(); ++r)
      out.push_back({to_int(t->value(r, 0)), to_text(t->value(r, 1)).trimmed(),
                     to_date(t->value(r, 2)), to_date(t->value(r, 3)), to_number(t->value(r, 4)),
                     to_int(t->value(r, 5)), to_datetime(t->value(r, 6))});
    return out;
  }

  // Finds the row's plan first, then picks the row out of plan_diags; an unknown key gives a
  // default PlanDiag, with trtdiag_id 0.
  PlanDiag plan_diag(qint64 trtdiag_id) {
    for (const PlanDiag& d : plan_diags(to_int(clinic.db().scalar(
             "SELECT trtplan_id FROM treatment_diag WHERE trtdiag_id = ?", {trtdiag_id}))))
      if (d.trtdiag_id == trtdiag_id) return d;
    return {};
  }

  // The stored work row of a treatment-plan diagnosis.
  StoredWorkRow stored(qint64 trtdiag_id) {
    auto t = clinic.db().select(
        "SELECT converted, new_id, new_diag, newtrtdiag FROM remainingpatdiag WHERE trtdiag_id = ?",
        {trtdiag_id}, "cStored", "remainingpatdiag");
    // Anything but exactly one row gives the default, which equals an unconverted row without a
    // new code, so a match with the default does not prove that the row exists.
    if (!t || t->physical_count() != 1) return {};
    return {to_bool(t->value(0, 0)), to_int(t->value(0, 1)), to_text(t->value(0, 2)).trimmed(),
            to_int(t->value(0, 3))};
  }

  // Declared before session, which is built on its database and so has to be destroyed first.
  TestClinic clinic;
  Session session{clinic.db()};
  qint64 user_id = 0;
  qint64 ann = 0, zoe = 0, cy = 0, dee = 0;
  qint64 ann_plan = 0, ann_lumbago = 0, ann_cervicalgia = 0, zoe_lumbago = 0;
  qint64 dee_cervicalgia = 0;
  qint64 search_diag = 0;
};

}  // namespace orx::test
