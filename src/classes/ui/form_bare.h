#pragma once
// The base form of every screen: a data session per screen (texts compare as "begins with"), its
// colour object oColours, and the clinic's gradient or flat background.
//
// A screen builds its controls in its constructor; Init runs once before the screen is first
// shown (before its controls are) or opened modally (open_modal), or when the screen calls it. A
// screen's Init calls the base Init first and returns false to refuse to open.
#include <QDialog>
#include <QVariant>
#include <memory>

#include "classes/ui/gradients.h"
#include "core/datasession.h"

namespace orx {

class Database;
class obcolours;
class Theme;

class form_bare : public QDialog {
  Q_OBJECT
 public:
  form_bare(Database& db, Theme& global, QWidget* parent = nullptr);
  ~form_bare() override;

  bool lno_gradient = false;  // the screen refuses the gradient for a flat colour
  // False leaves the background member undrawn though it takes the colours (a screen with a
  // backdrop of its own).
  bool ldraw_background = true;
  QVariant return_value;  // what the screen hands back to whoever opened it modally

  // Localisation, the font fix-up on old Windows, then the background from syscolours.
  virtual bool Init();
  // Runs Init unless it has run; its answer.
  bool ensure_init();
  bool initialised() const { return initialised_; }
  // Closes the screen; with it go its data session, oColours and work tables when it is deleted.
  void release();
  // A screen whose Init refuses returns Rejected without being shown.
  int exec() override;

  // The lower-cased name under which syscolours themes the screen: its object name, else its
  // class name.
  QString screen_name() const;
  DataSession& data_session() { return session_; }
  Database& db() const { return db_; }
  Theme& global() const { return global_; }

 protected:
  void setVisible(bool visible) override;

  gradientbackground* Gradientbackground1;
  std::unique_ptr<obcolours> oColours;

 private:
  void apply_background();

  Database& db_;
  Theme& global_;
  DataSession session_{TextEquality::BeginsWith};
  bool initialised_ = false;
  bool init_ok_ = false;
};

}  // namespace orx
