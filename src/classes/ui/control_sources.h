#pragma once
// What the suite's composite controls reach on the screen that holds them: bound fields and
// variables named by text ("alias.field" is a field of the current row of a work table in the
// screen's data session; a plain name is a variable of the screen), the members a screen
// provides by name, and the error trap that tells the screen's developer of a setting that
// names nothing.
#include <QObject>
#include <QString>
#include <QVariant>
#include <any>
#include <functional>
#include <map>

class QWidget;

namespace orx {

class form_bare;

// The screen a control is on: its nearest form_bare ancestor, or null.
form_bare* owning_screen(const QWidget* control);

// Reads the field or variable; false (value untouched) when the name names nothing. A field of a
// work table at its end reads as null.
bool read_source(const QWidget* control, const QString& source, QVariant* value);
// Writes it; false when the name names nothing or the table is at its end. A new variable is
// never made by a write: a control may only fill what the screen declared.
bool write_source(const QWidget* control, const QString& source, const QVariant& value);
// Declares (or sets) a variable of the screen.
void set_variable(form_bare& screen, const QString& name, const QVariant& value);
void remove_variable(form_bare& screen, const QString& name);

// The members a screen offers its controls by name (oSysopts, oPro_ap_types, a business object
// named by cbusobject). The screen keeps ownership.
void set_member(form_bare& screen, const QString& name, std::any member);
template <class T>
T* member(const QWidget* control, const QString& name);

// The error trap for the screen's developer: a control given a setting it cannot use says so
// here and carries on with a safe value.
using ControlErrorTrap = std::function<void(const QString& where, const QString& message)>;
// Installs a trap and returns the one it replaces; empty restores the default (standard error).
ControlErrorTrap set_control_errortrap(ControlErrorTrap trap);
void control_errortrap(const QWidget* control, const QString& message);

// An integer setting clamped to its range, reporting a value outside it.
int clamped_setting(const QWidget* control, const char* name, int value, int low, int high);
// A colour given as a number or as a text holding one; a text that is not a number is reported
// and gives the fallback.
qint64 colour_setting(const QWidget* control, const char* name, const QVariant& value,
                      qint64 fallback);

namespace detail {
std::any* find_member(const QWidget* control, const QString& name);
}

template <class T>
T* member(const QWidget* control, const QString& name) {
  std::any* m = detail::find_member(control, name);
  if (!m) return nullptr;
  if (T** p = std::any_cast<T*>(m)) return *p;
  return nullptr;
}

}  // namespace orx
