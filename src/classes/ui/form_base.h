#pragma once
// The form base of the screens: the form with two plain shapes and the exit button "E&xit"
// (Alt+X) at its lower right corner, which closes the screen.
#include "classes/ui/controls.h"
#include "classes/ui/form_bare.h"

namespace orx {

class form_base : public form_bare {
  Q_OBJECT
 public:
  form_base(Database& db, Theme& global, QWidget* parent = nullptr);

  // While true the exit button keeps to the lower right corner when the screen is resized.
  bool lanchor_exit = true;

  // The exit button's click. Screens do their own work first and then call this, or leave it
  // out to keep the screen open.
  virtual void bExit_Click();
  bool Init() override;

 protected:
  myshape* Myshape3;
  myshape* Myshape4;
  mybutton* bExit;

  void resizeEvent(QResizeEvent* event) override;
  // Focus frames show from the start, not only after the first Tab: a screen worked by the
  // keyboard must always show where the keyboard is.
  void showEvent(QShowEvent* event) override;

 private:
  void place_exit();
};

}  // namespace orx
