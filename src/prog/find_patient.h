#pragma once
// The find-patient screen (2find_patient): picks one patient of the whole clinic by the
// beginning of a name, phone number, miscellaneous number, patient number or e-mail address, or
// by a card or fob held to the reader. Modal, without a close box; Escape leaves as the exit
// button does. Its result is the chosen patient's number, 0 when none was chosen:
//   find_patient find(session);
//   const qint64 id = to_int(open_modal(find));
// Both search lists are built once when the screen is made; typing searches them only.
#include <functional>
#include <memory>
#include <optional>

#include "classes/ui/form_base.h"
#include "prog/find_patient_search.h"

class QButtonGroup;
class QShortcut;

namespace orx {

class Session;
class RfidReader;
class WorkTableModel;
class obpat_phones;
class obpatients;
class obsysinfo;

// The opening arguments, all optional, in the suite's order.
struct FindPatientArgs {
  std::optional<bool> subscriber;    // caption "Find Subscriber" and the F12 key
  std::optional<bool> address;       // address records only
  std::optional<qint64> patient_id;  // that patient's record current at the start
  std::optional<bool> include_inactives;
  std::optional<bool> include_leads;
  std::optional<QString> start_name;  // the last-name mode, at that name
};

class find_patient : public form_base {
  Q_OBJECT
 public:
  explicit find_patient(Session& session, FindPatientArgs args = {}, QWidget* parent = nullptr);
  ~find_patient() override;

  // Options of Optiongroup1, counted from 1 as the suite counts them.
  enum Option : int { opt_last = 1, opt_first, opt_phone, opt_misc, opt_id, opt_email, opt_card };

  qint64 patient_id() const { return patient_id_; }  // the patient chosen, 0 for none
  bool is_address() const { return is_address_; }
  bool is_subscriber() const { return is_subscriber_; }
  QString cur_search() const { return search_mode_name(search_->cur_search); }
  // The searching behind the screen: its lists, mode and include flags.
  const FindPatientSearch& search() const { return *search_; }

  // The reader's waits; a test replaces them to run without holding the screen.
  void set_wait(std::function<void(int ms)> wait) { wait_ = std::move(wait); }

  bool Init() override;
  void bExit_Click() override;

  // The patient list's filter for the mode and include flags; the first record current.
  void build_filter();
  // True shows the four include check boxes and hides "Searching all patients"; false the
  // opposite.
  void refresh_checks(bool show);
  // A click on an option of Optiongroup1.
  void choose_option(int option);
  // One Phidgets reader poll (TimerRfid's tick).
  void TimerRfid_Timer();

 protected:
  void reject() override;  // the window's close leaves the screen open
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Group { actives, inactives, leads, addresses };
  void set_mode(SearchMode mode, const QString& order, const QString& header);
  void show_list(const QString& header);
  void run_search();
  void choose_current();
  void toggle_group(Group g, bool search_again);
  bool& flag(Group g);
  mycheckbox* check_of(Group g) const;
  void refresh_screen();
  void start_card_search();
  void tag_entered();
  void search_view();
  void pick(qint64 id);
  bool trigger_read();
  void pulse(int output, int on_ms, int off_ms);
  RfidReader& reader();
  void place_controls();
  myoptionbutton* option_button(int option) const;

  std::unique_ptr<obpatients> oPatients;
  std::unique_ptr<obpat_phones> oPat_phones;
  std::unique_ptr<obsysinfo> oSysinfo;

  mylabel* lblSearch;
  mytextbox* txtSearch;
  mycontainer* Optiongroup1;
  mygrid* gPatients;
  mycheckbox* chkActive;
  mycheckbox* chkInactive;
  mycheckbox* chkLeads;
  mycheckbox* chkAddresses;
  mylabel* lblActive;
  mylabel* lblInactive;
  mylabel* lblLeads;
  mylabel* lblAddresses;
  mybutton* cmdActive;  // the invisible access-key buttons
  mybutton* cmdInactive;
  mybutton* cmdLeads;
  mybutton* cmdAddresses;
  mylabel* lblAllPatients;
  mylabel* lblAddSub;
  mylabel* lblRFID;
  mytextbox* txtRfid_tag;
  mytimer* TimerRfid;
  QButtonGroup* options;

  Session& session_;
  qint64 patient_id_ = 0;
  bool is_address_ = false;
  bool is_subscriber_ = false;
  std::function<void(int ms)> wait_;
  FindPatientArgs args_;
  std::unique_ptr<FindPatientSearch> search_;
  WorkTableModel* model_ = nullptr;
  QShortcut* f12_;
  bool leaving_ = false;
  bool caps_ = true;
};

}  // namespace orx
