#include "classes/ui/collapsing_container.h"

#include <cmath>
#include <cstdlib>

namespace orx {

namespace {

// A step in whole pixels, rounded away from zero so that a movement smaller than the number of
// steps still arrives; the clamping makes the last step land on the target.
int step_of(int from, int to, int steps) {
  const int diff = to - from;
  if (diff == 0) return 0;
  const int n = steps > 0 ? steps : 1;
  const int magnitude = (std::abs(diff) + n - 1) / n;
  return diff > 0 ? magnitude : -magnitude;
}

}  // namespace

collapsing_container::collapsing_container(QWidget* parent)
    : mycontainer(parent), timerCollapse(new mytimer(this)) {
  timerCollapse->setObjectName("timerCollapse");
  timerCollapse->setInterval(20);
  connect(timerCollapse, &QTimer::timeout, this, &collapsing_container::collapse_interval);
  timerCollapse->start();
}

void collapsing_container::collapse_interval() {
  // Until a maximum size is given there is nowhere to move to; moving anyway would lift the
  // container above its place (its bottom edge would be taken as 0).
  if (nmaxwidth <= 0 && nmaxheight <= 0) {
    timerCollapse->stop();
    return;
  }
  int wstep = step_of(norgwidth, nmaxwidth, nnumbersteps);
  int hstep = step_of(norgheight, nmaxheight, nnumbersteps);
  const int bottom = norgtop + norgheight;
  int w = width(), h = height();
  bool arrived;
  if (is_expanded) {
    if (w + wstep >= nmaxwidth) wstep = nmaxwidth - w;
    if (h + hstep >= nmaxheight) hstep = nmaxheight - h;
    w += wstep;
    h += hstep;
    arrived = w == nmaxwidth && h == nmaxheight;
  } else {
    if (w - wstep <= norgwidth) wstep = w - norgwidth;
    if (h - hstep <= norgheight) hstep = h - norgheight;
    w -= wstep;
    h -= hstep;
    arrived = w == norgwidth && h == norgheight;
  }
  setGeometry(x(), bottom - h, w, h);
  if (arrived) {
    timerCollapse->stop();
    aftersizechange();
  }
}

}  // namespace orx
