// The find screen's card or fob search: the tag box of readers that type the tag, and the poll
// of a Phidgets reader.
#include "classes/business/obcolours.h"
#include "classes/business/obsysinfo.h"
#include "classes/session/general_helpers.h"
#include "classes/session/session.h"
#include "classes/ui/colour.h"
#include "classes/ui/message_box.h"
#include "classes/util/rfid_reader.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "prog/find_patient.h"

namespace orx {

namespace {
const char* const kArea = QT_TRANSLATE_NOOP("orx", "Find Patient");
const char* const kNotOnFile = QT_TRANSLATE_NOOP("orx", "Selected card number not on file");
const char* const kNotConnected = QT_TRANSLATE_NOOP("orx", "Reader not connected");
}  // namespace

// Without a reader in the session, calls go to one function-local NotConnectedReader shared by all
// instances of the screen, so callers get a valid reference and need no null test.
RfidReader& find_patient::reader() {
  static NotConnectedReader none;
  return session_.oRfid ? *session_.oRfid : none;
}

// An active timer means the reader is already being polled, so a second call changes nothing. Type
// "PI" is polled by the timer; any other type gets the visible tag box, whose text goes to
// tag_entered().
void find_patient::start_card_search() {
  if (TimerRfid->isActive()) return;
  if (session_.oCurRoom.rfid_type == "PI") {
    TimerRfid->start();
  } else {
    // The typed tag blends into the screen.
    const QString name = screen_name();
    const qint64 back = oColours->colours(name, name, true, false);
    const bool flat = to_bool(oSysinfo->oData.value("no_gradient"));
    QPalette p = txtRfid_tag->palette();
    p.setColor(QPalette::Base,
               to_qcolor(flat ? back : colour_value(Gradientbackground1->ntocolor)));
    p.setColor(QPalette::Text, to_qcolor(back));
    txtRfid_tag->setPalette(p);
    txtRfid_tag->show();
  }
  lblSearch->hide();
  txtSearch->hide();
  refresh_checks(false);
  Optiongroup1->hide();
  gPatients->hide();
  lblRFID->show();
  txtRfid_tag->setFocus();
}

// The order of steps matters: a "TR" tag is converted first, then one leading asterisk is dropped,
// and only then is the tag tested and looked up in capitals without trailing blanks.
void find_patient::tag_entered() {
  QString tag = txtRfid_tag->text();
  if (session_.oCurRoom.rfid_type == "TR") {
    tag = general_helpers::dectohex(tag);
    txtRfid_tag->setText(tag);
  }
  if (tag.isEmpty()) return;
  if (tag.startsWith(QLatin1Char('*'))) tag.remove(0, 1);
  // An empty or mostly-zero read is no card; the box is emptied for the next one.
  if (!is_card_tag(tag)) {
    txtRfid_tag->clear();
    return;
  }
  const int row = search_->find_card(upper(rtrim(tag)));
  if (row >= 0) {
    pick(to_int(search_->cPatients()->value(row, "patient_id")));
    return;
  }
  tell_error(i(kArea), i(kNotOnFile), this);
  txtRfid_tag->clear();
  txtRfid_tag->setFocus();
}

// Reverses what start_card_search() hid and showed. The timer is not touched here, so the poll
// stops it before calling.
void find_patient::search_view() {
  lblSearch->show();
  txtSearch->show();
  refresh_checks(true);
  Optiongroup1->show();
  gPatients->show();
  lblRFID->hide();
  txtRfid_tag->hide();
  option_button(opt_last)->setChecked(true);  // the mode itself stays
  refresh_screen();
  txtSearch->setFocus();
}

// True means the reader took the commands, not that a card was read: the tag itself arrives in
// session_.pTag_id. With the antenna library an unattached reader also gives true, so the poll
// goes on.
bool find_patient::trigger_read() {
  RfidReader& r = reader();
  if (session_.g_rfidlib == kRfidLibAntenna) {
    if (!r.IsAttached()) return true;
    if (!r.set_AntennaOn(true)) return false;
    wait_(100);
    return r.set_AntennaOn(false);
  }
  if (!r.outputstate(3, true)) return false;
  wait_(100);
  return r.outputstate(3, false);
}

void find_patient::pulse(int output, int on_ms, int off_ms) {
  RfidReader& r = reader();
  r.outputstate(output, true);
  wait_(on_ms);
  r.outputstate(output, false);
  if (off_ms > 0) wait_(off_ms);
}

void find_patient::TimerRfid_Timer() {
  if (!session_.oCurRoom.room_rfid) return;
  const bool antenna = session_.g_rfidlib == kRfidLibAntenna;
  // A reference into the session: assigning or clearing it here changes the session's own tag.
  QString& tag = session_.pTag_id;
  // Without the antenna library a failed trigger becomes kTagNoReader, so the next branch reports
  // it in the same tick.
  if (!trigger_read() && !antenna) {
    tag = kTagNoReader;
    TimerRfid->stop();
  }
  if (tag == kTagNoReader) {
    TimerRfid->stop();
    tell_error(i(kArea), i(kNotConnected), this);
    search_view();
    return;
  }
  if (tag == kTagReaderToOpen) {
    reader().open(antenna ? std::nullopt : std::optional<bool>(false));
    const bool read = trigger_read();
    session_.oCurRoom.room_rfid = true;
    if (!read) {
      // No more polling: the timer would only tick in vain.
      TimerRfid->stop();
      tell_error(i(kArea), i(kNotConnected), this);
      search_view();
      session_.oCurRoom.room_rfid = false;
    }
    return;
  }
  if (!is_card_tag(tag)) return;
  const int row = search_->find_card(tag);
  // Emptied before the pulses and the message, so that a later tick does not handle the same card
  // again.
  tag.clear();
  if (row >= 0) {
    // One pulse of 200 ms marks a hit; a miss gives three of 100 ms with 300 ms between them, 900
    // ms in all.
    pulse(0, 200, 0);
    pick(to_int(search_->cPatients()->value(row, "patient_id")));
    return;
  }
  pulse(0, 100, 300);
  pulse(0, 100, 300);
  pulse(0, 100, 0);
  tell_error(i(kArea), i(kNotOnFile), this);
}

}  // namespace orx
