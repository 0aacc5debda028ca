/*
 * Holds back a screen until its Init has agreed to open it, and sets its background. Both ways to
 * open, setVisible and exec, go through ensure_init, which runs Init at the first call and keeps
 * its answer. Init localises, fixes the fonts where needed and picks a flat colour or a gradient
 * by screen_name.
 */
#include "classes/ui/form_bare.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>

#include "classes/business/obcolours.h"
#include "classes/session/theme.h"
#include "classes/ui/colour.h"

namespace orx {

form_bare::form_bare(Database& db, Theme& global, QWidget* parent)
    : QDialog(parent), Gradientbackground1(new gradientbackground(this)), db_(db), global_(global) {
  setWindowTitle("Form1");
  setFont(suite_font());
  const QString icon = QCoreApplication::applicationDirPath() + "/../icons/orvex_new.ico";
  if (QFileInfo::exists(icon)) setWindowIcon(QIcon(icon));
  Gradientbackground1->setObjectName("Gradientbackground1");
  // Load: the colour object works in the screen's own session.
  oColours = std::make_unique<obcolours>(db_, session_);
}

form_bare::~form_bare() = default;

QString form_bare::screen_name() const {
  QString name = objectName();
  if (name.isEmpty()) {
    name = metaObject()->className();
    // "orx::timeout_warning" has its last colon at 4, so the name starts at 5; without a colon -1
    // + 1 keeps the whole name.
    name = name.mid(name.lastIndexOf(':') + 1);
  }
  return name.toLower();
}

bool form_bare::Init() {
  if (global_.localiser) global_.localiser(*this);
  if (needs_xp_fonts()) global_.xp_fonts(this);
  apply_background();
  return true;
}

void form_bare::apply_background() {
  const QString name = screen_name();
  if (global_.no_gradient || lno_gradient) {
    QPalette p = palette();
    p.setColor(QPalette::Window, to_qcolor(oColours->colours(name, name, true, false)));
    setPalette(p);
    setAutoFillBackground(true);
    Gradientbackground1->hide();
    return;
  }
  Gradientbackground1->nfromcolor = oColours->colours(name, name, false, true);
  Gradientbackground1->ntocolor = oColours->colours(name, name, true, true);
  Gradientbackground1->ngradientmode = 1;
  if (!ldraw_background) {
    Gradientbackground1->hide();
    return;
  }
  Gradientbackground1->Init();
  Gradientbackground1->show();
}

bool form_bare::ensure_init() {
  if (!initialised_) {
    // Set before Init runs, so a call that comes back here from inside Init does not start it
    // again; it gets false.
    initialised_ = true;
    init_ok_ = Init();
  }
  return init_ok_;
}

void form_bare::release() { close(); }

void form_bare::setVisible(bool visible) {
  if (visible && !ensure_init()) return;  // refused: never shown
  QDialog::setVisible(visible);
}

// QDialog::exec would start its event loop even if setVisible refused, leaving the caller waiting
// on a screen nobody sees.
int form_bare::exec() { return ensure_init() ? QDialog::exec() : int(Rejected); }

}  // namespace orx
