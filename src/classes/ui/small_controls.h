#pragma once
// chkoption (a check box bound to a named system option) and mywebcontrol (a plain host for a
// child control chosen where it is placed).
#include <QPointer>
#include <QVariant>

#include "classes/ui/controls.h"

namespace orx {

// What the screen provides for chkoption, under the member name oSysopts.
class SysoptsMember {
 public:
  virtual ~SysoptsMember() = default;
  virtual QVariant lookup_option(const QString& name) = 0;
};

class chkoption : public mycheckbox {
  Q_OBJECT
 public:
  explicit chkoption(QWidget* parent = nullptr);
  QString coptionname;
  // Takes the option's value; false when the screen lacks oSysopts or cOptions.
  bool Init();

 private:
  void store(bool on);
  QVariant original_;  // the option's value as looked up: written back in the same type
};

class mywebcontrol : public QWidget {
  Q_OBJECT
 public:
  explicit mywebcontrol(QWidget* parent = nullptr);
  // Places the control inside, filling the host; the host takes ownership. A second call
  // replaces the first control.
  void set_hosted(QWidget* control);
  QWidget* hosted() const { return hosted_; }

 private:
  QPointer<QWidget> hosted_;
};

}  // namespace orx
