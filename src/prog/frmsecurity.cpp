/*
 * Runs the login as a chain of focus moves. Enter or Tab leads from account to password to OK, and
 * eventFilter answers the OK button's gaining the focus by queuing ok_check. That looks the
 * account up, asks a LoginGuard, then logs in and closes, or counts a failure and closes at the
 * limit. Init must run before use: it resets the count and starts the caps-lock timer.
 * close_screen and closeEvent set closing_, which stops a check still queued and lets the focus
 * leave an empty password box.
 */
#include "prog/frmsecurity.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "classes/business/obusers.h"
#include "classes/session/login_guard.h"
#include "classes/session/session.h"
#include "classes/util/caps_lock.h"
#include "classes/util/cvtcomp.h"
#include "classes/util/translate.h"
#include "core/value.h"
#include "prog/frmsecurity_look.h"

namespace orx {

namespace {

// Positions in the constructor are fixed pixels, so changing the size means going through its
// setGeometry calls too; the backdrop, the widths of err_msg and txtLoginMsg and the place of
// bExitOrvex follow by themselves.
constexpr int kWidth = 460;
constexpr int kHeight = 330;

const char* const kDisclaimer = QT_TRANSLATE_NOOP(
    "orx",
    "All codes are listed for clients to finalize and choose the code to bill for the patients. "
    "Orvex holds no liability or ownership to incorrect codes applied.");

// Letters become capitals as they are typed or pasted, one character for one.
class CapitalsValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    // The box takes the text as it is left here, so nothing is ever refused. The length stays the
    // same, so the cursor position needs no correction.
    for (QChar& c : input) c = c.toUpper();
    return Acceptable;
  }
};

// Only blanks count: a password may begin or end with any other character.
QString trim_blanks(const QString& s) {
  // The range is half open: "  ab " gives from 2 and to 4, so mid(2, 2) is "ab". With blanks
  // alone, from reaches to and the result is empty.
  qsizetype from = 0, to = s.size();
  while (from < to && s.at(from) == ' ') ++from;
  while (to > from && s.at(to - 1) == ' ') --to;
  return s.mid(from, to - from);
}

void set_text_colour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  w->setPalette(p);
}

}  // namespace

frmSecurity::frmSecurity(Session& session, SecretReader pass_start, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent),
      imgBrushedAlu(new myimage(this)),
      imgLogo(new myimage(this)),
      lblAcct_ID(new mylabel(this)),
      txtAcct_ID(new mytextbox(this)),
      lblPassword(new mylabel(this)),
      txtPassword(new mytextbox(this)),
      lblCapsLock(new mylabel(this)),
      err_msg(new mylabel(this)),
      txtLoginMsg(new myeditbox(this)),
      bExitOrvex(new mybutton(this)),
      Mytimer1(new mytimer(this)),
      session_(session),
      pass_start_(std::move(pass_start)),
      caps_lock_state_(caps_lock_on) {
  setObjectName("frmSecurity");
  setWindowTitle(orx::i("Security Login"));
  setModal(true);
  setFixedSize(kWidth, kHeight);
  ldraw_background = false;  // the brushed metal is the backdrop

  imgBrushedAlu->setObjectName("imgBrushedAlu");
  imgBrushedAlu->setGeometry(0, 0, kWidth, kHeight);
  imgBrushedAlu->setScaledContents(true);  // stretched over the whole screen
  imgBrushedAlu->setPixmap(brushed_alu_picture());
  // The base class made bExit earlier, so this later child would otherwise cover it.
  imgBrushedAlu->lower();

  imgLogo->setObjectName("imgLogo");
  const QPixmap logo = small_logo_picture();
  imgLogo->setPixmap(logo.scaled(QSize(150, 44), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  imgLogo->setGeometry(18, 14, 150, 44);

  lblAcct_ID->setObjectName("lblAcct_ID");
  lblAcct_ID->setText(orx::i("Account ID"));
  lblAcct_ID->setGeometry(48, 84, 90, 20);
  txtAcct_ID->setObjectName("txtAcct_ID");
  txtAcct_ID->setGeometry(140, 81, 220, 26);
  // setValidator takes no ownership; the box frees the validator as its parent.
  txtAcct_ID->setValidator(new CapitalsValidator(txtAcct_ID));
  lblAcct_ID->setBuddy(txtAcct_ID);

  lblPassword->setObjectName("lblPassword");
  lblPassword->setText(orx::i("Password"));
  lblPassword->setGeometry(48, 118, 90, 20);
  txtPassword->setObjectName("txtPassword");
  txtPassword->setGeometry(140, 115, 220, 26);
  txtPassword->setEchoMode(QLineEdit::Password);
  txtPassword->setStyleSheet("lineedit-password-character: 42;");  // "*"
  lblPassword->setBuddy(txtPassword);

  QFont bold = font();
  bold.setBold(true);
  lblCapsLock->setObjectName("lblCapsLock");
  lblCapsLock->setText(orx::i("Caps Lock is ON"));
  lblCapsLock->setFont(bold);
  set_text_colour(lblCapsLock, QColor(176, 0, 0));
  lblCapsLock->setGeometry(140, 144, 220, 18);
  lblCapsLock->hide();

  err_msg->setObjectName("err_msg");
  err_msg->clear();
  err_msg->setFont(bold);
  err_msg->setWordWrap(true);
  err_msg->setAlignment(Qt::AlignCenter);
  set_text_colour(err_msg, QColor(160, 0, 0));
  err_msg->setGeometry(30, 164, kWidth - 60, 36);
  err_msg->hide();

  txtLoginMsg->setObjectName("txtLoginMsg");
  txtLoginMsg->setPlainText(i(kDisclaimer));
  txtLoginMsg->setReadOnly(true);
  txtLoginMsg->setFocusPolicy(Qt::NoFocus);  // skipped by Tab
  txtLoginMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtLoginMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtLoginMsg->setTextInteractionFlags(Qt::NoTextInteraction);
  txtLoginMsg->setFrameShape(QFrame::Box);
  {
    QPalette p = txtLoginMsg->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 255, 120));
    p.setColor(QPalette::Text, QColor(40, 40, 40));
    p.setColor(QPalette::WindowText, QColor(120, 124, 130));  // the frame
    txtLoginMsg->setPalette(p);
  }
  txtLoginMsg->setGeometry(18, 206, kWidth - 36, 64);

  bExit->setText(orx::i("OK"));
  bExit->resize(84, 27);
  bExitOrvex->setObjectName("bExitOrvex");
  bExitOrvex->setText(orx::i("Exit Orvex"));
  // A push button in a dialog is auto-default, so Enter could press it and end the program.
  bExitOrvex->setAutoDefault(false);
  bExitOrvex->setGeometry(18, kHeight - 12 - 27, 100, 27);
  connect(bExitOrvex, &QPushButton::clicked, this, [this] { bExitOrvex_Click(); });

  // This order is part of the login: Enter in a box follows it through focusNextChild, and OK must
  // come right after the password for the check to run.
  setTabOrder(txtAcct_ID, txtPassword);
  setTabOrder(txtPassword, bExit);
  setTabOrder(bExit, bExitOrvex);
  for (QObject* o : {static_cast<QObject*>(txtAcct_ID), static_cast<QObject*>(txtPassword),
                     static_cast<QObject*>(bExit)})
    o->installEventFilter(this);

  Mytimer1->setObjectName("Mytimer1");
  Mytimer1->setInterval(300);
  connect(Mytimer1, &QTimer::timeout, this, [this] { refresh_caps_lock(); });

  // Load: the users object works in the screen's own session, so cUser is private to it.
  oUsers = std::make_unique<obusers>(session_.db, data_session());
}

// Defined here because the unique_ptr needs the complete obusers type, which the header only
// declares.
frmSecurity::~frmSecurity() = default;

// A missing or malformed starting value does not stop the screen from opening, so "Exit Orvex"
// stays within reach. The old message is hidden before the value is read, or the new one would
// vanish with it.
bool frmSecurity::Init() {
  if (!form_base::Init()) return false;
  err_count_ = 0;
  is_shutdown_ = false;
  hide_error();
  if (QString problem; !read_pass_start(&problem)) show_error(problem);
  refresh_caps_lock();
  Mytimer1->set_enabled(true);
  txtAcct_ID->setFocus();
  return true;
}

// A mouse click first gives the button the focus, which already runs the check; the click itself
// must not add a second action.
void frmSecurity::bExit_Click() {}

void frmSecurity::bExitOrvex_Click() {
  is_shutdown_ = true;
  close_screen();
  if (session_.oChas) session_.oChas->shutdown();
}

// A missing reader, an empty text and a text of blanks all count as a missing setting. The wipe
// comes last because the choice of message still looks at the text.
std::optional<int> frmSecurity::read_pass_start(QString* problem) const {
  QString text = pass_start_ ? pass_start_() : QString();
  const std::optional<int> value = parse_pass_start(text);
  if (!value && problem)
    *problem = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })
                   ? orx::i("No one can log in: the installation setting pass_start is missing.")
                   : orx::i(
                         "No one can log in: the installation setting pass_start is not a "
                         "whole number from 1 to 9999.");
  wipe(text);
  return value;
}

bool frmSecurity::cvtcomp(const QString& typed, const QVariant& stored) const {
  const std::optional<int> pass_start = read_pass_start();
  return pass_start && orx::cvtcomp(typed, stored, *pass_start);
}

void frmSecurity::ok_check() {
  // The check arrives through the event queue, so the screen may have begun to close since it was
  // asked for.
  if (closing_) return;
  QString problem;
  const std::optional<int> pass_start = read_pass_start(&problem);
  if (!pass_start) {
    show_error(problem);  // a setting to fix, not a failed attempt
    return;
  }
  // With pass_strength 0 the message names the wrong entry. With another value both failures read
  // "Invalid" and the focus returns to the account, so the two look alike.
  const int pass_strength = session_.oGlobal->pass_strength;
  const int pass_tries = session_.oGlobal->pass_tries;

  // A lookup that fails reports no record and counts as an unknown account.
  const int found = oUsers->get_login("cUser", txtAcct_ID->text());
  const std::shared_ptr<WorkTable> cUser = data_session().table("cUser");
  qint64 user_id = 0;
  if (found > 0 && cUser) {
    cUser->go_top();
    user_id = to_int(cUser->field("user_id"));
    QVariant stored = cUser->field("user_pass");
    if (trim_blanks(to_text(stored)).isEmpty()) {
      if (!oUsers->password_is_null(user_id)) return;  // a blank value: nothing happens
      stored = QVariant();                             // a null one never matches
    }
    // The guard is asked before the password is looked at: 0 goes on, a positive answer is the
    // seconds left, a negative one means the login cannot be checked now.
    LoginGuard guard(session_.db, session_.oCurRoom.compname, clock_);
    if (const int wait = guard.wait_seconds(user_id); wait != 0) {
      // Not a try: nothing is checked, so nothing counts.
      show_error(wait < 0 ? orx::i("The login cannot be checked now; try again.")
                          : orx::i("Too many failed logins: try again in %1 seconds.").arg(wait));
      return;
    }
    // The user is logged in before the screen closes, because the caller reads user_valid as soon
    // as the modal screen ends.
    if (guard.check(user_id, trim_blanks(txtPassword->text()), *pass_start)) {
      guard.forget_failures(user_id);
      session_.oUser.log_in(session_, user_id);
      close_screen();
      return;
    }
    show_error(pass_strength == 0 ? orx::i("Invalid password") : orx::i("Invalid"));
  } else {
    show_error(pass_strength == 0 ? orx::i("Invalid account id") : orx::i("Invalid"));
  }
  ++err_count_;

  // With pass_tries 5 the fifth failure closes the screen and locks the account tried last. With 0
  // the third failure closes it and locks nothing. An unknown account leaves user_id at 0, so
  // there is nothing to lock.
  const int limit = pass_tries > 0 ? pass_tries : 3;
  if (err_count_ < limit) {
    (pass_strength == 0 ? txtPassword : txtAcct_ID)->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (pass_tries > 0 && user_id > 0) lock_account(user_id);
  close_screen();
}

void frmSecurity::refresh_caps_lock() {
  lblCapsLock->setVisible(caps_lock_state_ && caps_lock_state_());
}

// When the account cannot be loaded nothing is written, and ok_check closes the screen all the
// same.
void frmSecurity::lock_account(qint64 user_id) {
  if (!oUsers->Load(user_id)) return;
  oUsers->oData.set("is_locked", true);
  oUsers->Save();
}

void frmSecurity::show_error(const QString& text) {
  err_msg->setText(text);
  err_msg->show();
}

void frmSecurity::hide_error() { err_msg->hide(); }

void frmSecurity::close_screen() {
  // Set before release, since closing moves the focus and the password box must not pull it back.
  closing_ = true;
  Mytimer1->stop();
  release();
}

// Holds the focus only when the user moves it within this screen: with an empty password, Tab and
// Shift+Tab are both refused, while switching to another window is not.
bool frmSecurity::refuses_to_leave_password(QFocusEvent* event) const {
  if (closing_ || !isVisible() || !trim_blanks(txtPassword->text()).isEmpty()) return false;
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
      break;
    default:
      return false;  // the window losing the focus, a pop-up, the screen closing
  }
  // Qt sets the new focus widget before it delivers FocusOut, so this is where the focus is going;
  // it is null when the focus leaves the program.
  QWidget* next = QApplication::focusWidget();
  // "Exit Orvex" stays the way out even with nothing typed.
  return next && next != bExitOrvex && next->window() == this;
}

bool frmSecurity::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  switch (event->type()) {
    case QEvent::FocusIn:
      if (watched == bExit) {
        // After the button has taken the focus, so that the check may move it on.
        QMetaObject::invokeMethod(
            this, [this] { ok_check(); }, Qt::QueuedConnection);
      } else if (box) {
        // Queued because the mouse press that brought the focus goes on to place the cursor, which
        // would undo a selection made now.
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
      }
      break;
    case QEvent::FocusOut:
      if (box == txtPassword && refuses_to_leave_password(static_cast<QFocusEvent*>(event))) {
        show_error(orx::i("You must enter a password"));
        // The focus returns while its loss is still being delivered, so OK gets no FocusIn and no
        // check is queued.
        txtPassword->setFocus(Qt::OtherFocusReason);
        return true;  // the box never lost the focus
      }
      // Leaving a box clears the last message. The queued check shows its own afterwards and then
      // moves the focus from OK, which is no box, so that message stays.
      if (box) hide_error();
      break;
    case QEvent::KeyPress:
      if (box) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          focusNextChild();  // Enter goes to the next field, as Tab does
          return true;
        }
      }
      break;
    default:
      break;
  }
  return form_base::eventFilter(watched, event);
}

void frmSecurity::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the login: "Exit Orvex" is the way out.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  form_base::keyPressEvent(event);
}

// Closing the window directly does not pass through close_screen, so the flag and the timer are
// dealt with here too; is_shutdown_ stays false.
void frmSecurity::closeEvent(QCloseEvent* event) {
  closing_ = true;
  Mytimer1->stop();
  form_base::closeEvent(event);
}

}  // namespace orx
