#pragma once
// The session's colour and font methods (of oGlobal): colours of screens and controls read from
// syscolours, the text colour that reads on a background, font style codes and the font fix-up
// for Windows of the XP generation.
#include <QFont>
#include <QOperatingSystemVersion>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace orx {

class Database;

// The suite's screen font, "Segoe UI" by name; where it is not installed the system's sans font
// is used instead.
QFont suite_font(qreal point_size = 9);

class Theme {
 public:
  explicit Theme(Database& db) : db_(db) {}
  virtual ~Theme() = default;

  bool no_gradient = false;  // screens use flat colours instead of gradients
  // The application's localisation service; every screen hands itself to it when it opens.
  std::function<void(QWidget& screen)> localiser;

  // A colour from the row (screen, control) of syscolours: back_grad when grad is set, else
  // back_colour or fore_colour. Without a row: white for grad, else RGB(236,233,216) for back
  // and black for text.
  qint64 gradcolours(const QString& form_name, const QString& ctrl_name, bool back, bool grad);
  // back_colour or fore_colour of the row (screen, control), else of the row (all, grey), else
  // RGB(236,233,216) or black.
  qint64 colours(const QString& form_name, const QString& ctrl_name, bool back);
  // White or black, whichever reads on the background.
  qint64 set_forecolour(qint64 back_colour) const;
  // "B", "I", "BI" or "N".
  QString font_style(bool bold, bool italic) const;
  // Replaces "Segoe UI" by "Arial" on every text-carrying control inside the container, walking
  // pages, groups and containers depth first. It works on widgets, so it is built with them
  // (classes/ui/theme_fonts.cpp).
  void xp_fonts(QWidget* container) const;

  Database& db() const { return db_; }

 private:
  Database& db_;
};

// True for the Windows versions of major version 5 (2000, XP, Server 2003), whose fonts lack
// "Segoe UI".
bool needs_xp_fonts(const QOperatingSystemVersion& os = QOperatingSystemVersion::current());

}  // namespace orx
