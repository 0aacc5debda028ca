#pragma once
// A clinic, a session and the find screen opened in a real (offscreen) window, with the
// message and modal seams scripted and the reader's waits recorded instead of slept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "classes/session/session.h"
#include "classes/ui/worktablemodel.h"
#include "classes/util/rfid_reader.h"
#include "core/value.h"
#include "prog/find_patient.h"
#include "support/screen_parts.h"
#include "support/scripted_ui.h"
#include "support/test_clinic.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << "{" << ('"' + l.join("\", \"") + '"').toStdString() << "}";
}

namespace orx::test {

// A reader that answers by script and records what the screen asked of it.
class RecordingReader : public RfidReader {
 public:
  bool attached = true;
  bool answers = true;  // false: every call fails
  QStringList calls;
  bool IsAttached() const override { return attached; }
  bool open(std::optional<bool> argument) override {
    calls << (argument ? QString("open(%1)").arg(*argument ? "true" : "false") : QString("open()"));
    return answers;
  }
  bool set_AntennaOn(bool on) override {
    calls << QString("antenna %1").arg(on ? "on" : "off");
    return answers;
  }
  bool outputstate(int output, bool on) override {
    calls << QString("output %1 %2").arg(output).arg(on ? "on" : "off");
    return answers;
  }
};

// The button of Optiongroup1 for an option counted from 1 (find_patient::opt_last, ...).
template <class Screen>
myoptionbutton* option_button(const Screen& f, int option) {
  static const char* const names[] = {"optLast", "optFirst", "optPhone", "optMisc",
                                      "optId",   "optEmail", "optCard"};
  return child<myoptionbutton>(f, names[option - 1]);
}

class FindScreen : public ::testing::Test {
 protected:
  void SetUp() override { s.oGlobal = std::make_unique<global_variables>(s); }

  qint64 patient(const QString& last, const QString& first, int status = 1, QVariantMap more = {}) {
    return clinic.patient(last, first, status, more);
  }
  void phone(qint64 id, const QString& number) {
    clinic.insert("pat_phones", {{"patient_id", id}, {"phone_no", number}});
  }
  void first_find(int mode) {
    clinic.insert("sysinfo", {{"co_name", "Clinic"}, {"first_find", mode}});
  }

  std::unique_ptr<find_patient> open(FindPatientArgs args = {}) {
    auto screen = std::make_unique<find_patient>(s, std::move(args));
    screen->set_wait([this](int ms) { waits << ms; });
    screen->show();
    QApplication::setActiveWindow(screen.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    return screen;
  }

  static qint64 current(find_patient& f) {
    return to_int(f.search().searched().field("patient_id"));
  }
  // The text of the grid's selected row, as the user sees it.
  static QString shown(find_patient& f) {
    return child<mygrid>(f, "gPatients")->currentIndex().data().toString();
  }
  static QString header(find_patient& f) {
    return child<mygrid>(f, "gPatients")->model()->headerData(0, Qt::Horizontal).toString();
  }
  // Key by key, as a keyboard would; characters beyond ASCII arrive as text of their own key.
  static void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
      if (c.unicode() > 31 && c.unicode() < 127) {
        QTest::keyClick(w, char(c.unicode()));
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &release);
    }
  }
  static void type(find_patient& f, const QString& text) {
    type(child<mytextbox>(f, "txtSearch"), text);
  }
  static void retype(find_patient& f, const QString& text) {
    child<mytextbox>(f, "txtSearch")->setFocus();
    QTest::keyClick(child<mytextbox>(f, "txtSearch"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(child<mytextbox>(f, "txtSearch"), Qt::Key_Delete);
    type(f, text);
  }
  // Option buttons and check boxes take clicks on their indicator.
  static void click(QWidget* w) {
    const bool indicator = qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w);
    QTest::mouseClick(w, Qt::LeftButton, {},
                      indicator ? QPoint(7, w->height() / 2) : w->rect().center());
  }
  // Access keys click their button after a short animation: wait for the outcome.
  static bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
    return done();
  }
  static QStringList listed(find_patient& f) {
    QStringList out;
    const auto* m = child<mygrid>(f, "gPatients")->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
  }

  TestClinic clinic;
  Session s{clinic.db()};
  ScriptedUi ui;
  QList<int> waits;
};

}  // namespace orx::test
