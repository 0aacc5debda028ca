#pragma once
// A small clinic diagnosis list and the search screen over it, driven by real events.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "classes/ui/message_box.h"
#include "classes/ui/worktablemodel.h"
#include "prog/diagnosis_search.h"
#include "qt_print.h"
#include "support/access_keys.h"
#include "support/screen_parts.h"
#include "support/test_clinic.h"

namespace orx::test {

class SearchScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start_session(session));
    low_back = clinic.diag("M54.5", "Low back pain", true);
    cervical = clinic.diag("M54.2", "Cervicalgia", true);
    thoracic = clinic.diag("M54.6", "Pain in thoracic spine", true);
    sprain =
        clinic.diag("S33.5XXA", "Sprain of ligaments of lumbar spine, initial encounter", true);
    segmental = clinic.diag("M99.03", "Segmental and somatic dysfunction of LUMBAR region", true);
    odd = clinic.diag("Z00.01", "Rated 100% (o'brien) [m54] \"disc\" back", true);
    clinic.diag("M54.9", "Dorsalgia, unspecified back pain", true, /*inactive=*/true);
    clinic.diag("7242", "Lumbago back pain");  // the older code set
  }

  // The screen, shown and opened, as the picker would have it.
  DiagnosisSearch& open() {
    screen = std::make_unique<DiagnosisSearch>(session);
    screen->show();
    screen->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    return *screen;
  }

  WorkTableModel& model() { return *child<mygrid>(screen, "grdDiagnosis")->work_model(); }

  QStringList shown_codes() {
    QStringList codes;
    for (int r = 0; r < model().rowCount(); ++r) codes << model().index(r, 0).data().toString();
    return codes;
  }

  // Clears the keyword box, types the text, picks Any or All and presses Search, all by events.
  void search_for(const QString& text, KeywordMode how) {
    QLineEdit* box = child<mytextbox>(screen, "txtKeywords");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QRadioButton* choice = how == KeywordMode::All ? child<myoptionbutton>(screen, "optAll")
                                                   : child<myoptionbutton>(screen, "optAny");
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
    QTest::mouseClick(child<mybutton>(screen, "bSearch"), Qt::LeftButton);
  }

  int model_row_of(const QString& code) { return int(shown_codes().indexOf(code)); }

  void click_cell(const QString& code, int column = 0) {
    const int row = model_row_of(code);
    ASSERT_GE(row, 0) << code.toStdString() << " is not shown";
    const QModelIndex index = model().index(row, column);
    child<mygrid>(screen, "grdDiagnosis")->scrollTo(index);
    QTest::mouseClick(child<mygrid>(screen, "grdDiagnosis")->viewport(), Qt::LeftButton, {},
                      child<mygrid>(screen, "grdDiagnosis")->visualRect(index).center());
  }

  void click_header(int column) {
    QHeaderView* h = child<mygrid>(screen, "grdDiagnosis")->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                    h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
  }

  QColor header_background(int column) {
    return model().headerData(column, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color();
  }

  QColor row_background(const QString& code) {
    return model().index(model_row_of(code), 1).data(Qt::BackgroundRole).value<QColor>();
  }

  TestClinic clinic;
  Session session{clinic.db()};
  std::unique_ptr<DiagnosisSearch> screen;
  qint64 low_back = 0, cervical = 0, thoracic = 0, sprain = 0, segmental = 0, odd = 0;
};

// Runs the screen through the one modal seam with the real event loop; the steps run once the
// screen is up.
inline QVariant run_modal(DiagnosisSearch& s, const std::function<void()>& steps) {
  QTimer::singleShot(0, &s, [&] {
    s.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&s));
    steps();
    if (s.isVisible()) {  // a failed step must not leave the test waiting forever
      ADD_FAILURE() << "the screen is still open";
      s.bExit_Click();
    }
  });
  return open_modal(s);
}

}  // namespace orx::test
