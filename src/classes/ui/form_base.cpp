#include "classes/ui/form_base.h"

#include "classes/util/translate.h"

namespace orx {

form_base::form_base(Database& db, Theme& global, QWidget* parent)
    : form_bare(db, global, parent),
      Myshape3(new myshape(this)),
      Myshape4(new myshape(this)),
      bExit(new mybutton(this)) {
  Myshape3->setObjectName("Myshape3");
  Myshape4->setObjectName("Myshape4");
  Myshape3->hide();  // placed and shown by the screens that use them
  Myshape4->hide();
  bExit->setObjectName("bExit");
  bExit->setText(orx::i("E&xit"));
  bExit->setAutoDefault(false);
  bExit->resize(bExit->sizeHint().expandedTo(QSize(84, 27)));
  connect(bExit, &QPushButton::clicked, this, [this] { bExit_Click(); });
  place_exit();
}

void form_base::bExit_Click() { release(); }

bool form_base::Init() {
  place_exit();  // a screen sized before it was shown has had no resize event yet
  return form_bare::Init();
}

void form_base::place_exit() {
  if (lanchor_exit) bExit->move(width() - bExit->width() - 12, height() - bExit->height() - 12);
}

void form_base::showEvent(QShowEvent* event) {
  form_bare::showEvent(event);
  // Showing a window clears the flag that makes the style draw the focus frame.
  setAttribute(Qt::WA_KeyboardFocusChange);
}

void form_base::resizeEvent(QResizeEvent* event) {
  place_exit();
  form_bare::resizeEvent(event);
}

}  // namespace orx
