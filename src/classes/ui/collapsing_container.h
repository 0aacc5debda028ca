#pragma once
// A container that grows from its original size to a maximum size, or shrinks back, in steps
// on a timer; it grows upwards and to the right, keeping its bottom and left edges.
//
// To animate, set is_expanded (true to grow) and start timerCollapse.
#include "classes/ui/controls.h"

namespace orx {

class collapsing_container : public mycontainer {
  Q_OBJECT
 public:
  explicit collapsing_container(QWidget* parent = nullptr);

  int norgwidth = 0;
  int norgheight = 0;
  int norgtop = 0;
  int nmaxwidth = 0;
  int nmaxheight = 0;
  int nnumbersteps = 10;
  bool is_expanded = false;  // the direction of the next movement: true grows
  mytimer* timerCollapse;

  // One step towards the target of the current direction; at the target the timer stops and
  // aftersizechange runs once.
  void collapse_interval();
  virtual void aftersizechange() {}
};

}  // namespace orx
