#pragma once
// The login screen (screen 2frmsecurity): account ID and password checked against the users
// table, failed attempts counted, the account of the final attempt locked where the clinic
// sets a number of attempts, and "Exit Orvex" to leave the program.
//
// Start-up opens it modally and then reads session.oUser.user_valid:
//   frmSecurity login(session, settings.secret(Secret::pass_start));
//   open_modal(login);
// The OK button checks the entries whenever it receives the focus; a click alone does nothing.
// Every message goes to the screen's own error line, never to a message box.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "classes/ui/form_base.h"
#include "classes/util/secret_memory.h"

namespace orx {

class Session;
class obusers;

class frmSecurity : public form_base {
  Q_OBJECT
 public:
  // pass_start reads the installation's password starting value as stored in the settings, at
  // the start and for each check, and nowhere else; when it is missing or malformed the screen
  // says so and logs nobody in.
  frmSecurity(Session& session, SecretReader pass_start, QWidget* parent = nullptr);
  ~frmSecurity() override;

  // Failed attempts during this showing, all accounts together.
  int err_count() const { return err_count_; }
  bool is_shutdown() const { return is_shutdown_; }  // the user left with "Exit Orvex"

  // The keyboard's caps-lock state as the label follows it.
  void set_caps_lock_state(std::function<bool()> state) { caps_lock_state_ = std::move(state); }
  // The UTC time the failed logins are stamped and counted by (tests give their own).
  void set_login_clock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

  bool Init() override;
  void bExit_Click() override;  // the OK button's click does nothing of itself
  void bExitOrvex_Click();

  // The password comparison with the installation's starting value; false without one.
  bool cvtcomp(const QString& typed, const QVariant& stored) const;
  // Looks the account up, compares the password, logs in or counts the failure.
  void ok_check();
  void refresh_caps_lock();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void show_error(const QString& text);
  void hide_error();
  void lock_account(qint64 user_id);
  void close_screen();
  bool refuses_to_leave_password(QFocusEvent* event) const;

  // The starting value, or nothing with the reason in *problem.
  std::optional<int> read_pass_start(QString* problem = nullptr) const;

  std::unique_ptr<obusers> oUsers;

  myimage* imgBrushedAlu;
  myimage* imgLogo;
  mylabel* lblAcct_ID;
  mytextbox* txtAcct_ID;
  mylabel* lblPassword;
  mytextbox* txtPassword;
  mylabel* lblCapsLock;
  mylabel* err_msg;
  myeditbox* txtLoginMsg;
  mybutton* bExitOrvex;
  mytimer* Mytimer1;  // refreshes the caps-lock label

  Session& session_;
  SecretReader pass_start_;
  int err_count_ = 0;
  bool is_shutdown_ = false;
  std::function<bool()> caps_lock_state_;
  std::function<QDateTime()> clock_;
  bool closing_ = false;
};

}  // namespace orx
