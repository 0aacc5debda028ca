#pragma once
// A screen that shows every composite control of the class library in its usual states, with
// small sample data of its own: for looking at the controls (scripts/screenshots) and for
// trying them by hand.
#include <memory>

#include "classes/ui/form_base.h"

namespace orx {

class Session;
class date_picker;
class CalendarPopup;

class ControlGallery : public form_base {
  Q_OBJECT
 public:
  explicit ControlGallery(Session& session, QWidget* parent = nullptr);
  ~ControlGallery() override;

  bool Init() override;
  // The date picker whose calendar the pictures show open.
  date_picker* open_picker() const { return open_picker_; }

 private:
  struct Members;
  std::unique_ptr<Members> members_;
  date_picker* open_picker_ = nullptr;
};

}  // namespace orx
