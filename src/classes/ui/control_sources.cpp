/*
 * Turns the names given to controls as text into fields, variables or members of the screen that
 * holds them, and reports settings that cannot be used. A lookup climbs from the control to its
 * screen; a source with a dot then goes to a work table of the data session, a plain one to a
 * store hung on the screen. Only set_variable and set_member create that store, so plain names
 * resolve to nothing until the screen has declared something. The error trap is one for the whole
 * process, not one per screen.
 */
#include "classes/ui/control_sources.h"

#include <QWidget>
#include <cstdio>

#include "classes/suite/suite_hooks.h"
#include "classes/ui/form_bare.h"
#include "core/worktable.h"

namespace orx {

namespace {

// Variables and members ride on the screen as one child object, so they go with it.
class screen_store : public QObject {
 public:
  // The class has no Q_OBJECT, so findChild cannot tell it from other QObjects by type: no other
  // direct child of a screen may carry this name.
  explicit screen_store(QObject* parent) : QObject(parent) { setObjectName("orx_screen_store"); }
  std::map<QString, QVariant> variables;  // lower-cased names
  std::map<QString, std::any> members;
};

screen_store* store(const form_bare* screen, bool create) {
  if (!screen) return nullptr;
  // Direct children only, so that the store of a screen nested inside this one is not taken for
  // its own.
  auto* s = screen->findChild<screen_store*>("orx_screen_store", Qt::FindDirectChildrenOnly);
  if (!s && create) s = new screen_store(const_cast<form_bare*>(screen));
  return s;
}

ControlErrorTrap& trap() {
  static ControlErrorTrap t;
  return t;
}

// Unresolved when table is null or column is negative; a known table with an unknown field gives
// the second case, so callers check both.
struct field_ref {
  std::shared_ptr<WorkTable> table;
  int column = -1;
};

field_ref resolve_field(const QWidget* control, const QString& source) {
  form_bare* screen = owning_screen(control);
  const int dot = source.indexOf('.');
  // Rejects a missing dot (-1) and a leading one (0). The first dot splits the name: "a.b.c" is
  // field "b.c" of table "a".
  if (!screen || dot <= 0) return {};
  auto table = screen->data_session().table(source.left(dot).trimmed());
  if (!table) return {};
  return {table, table->column(source.mid(dot + 1).trimmed())};
}

}  // namespace

// The search starts at the control itself, so a screen passed in is its own owner.
form_bare* owning_screen(const QWidget* control) {
  for (const QWidget* w = control; w; w = w->parentWidget())
    if (auto* f = qobject_cast<const form_bare*>(w)) return const_cast<form_bare*>(f);
  return nullptr;
}

bool read_source(const QWidget* control, const QString& source, QVariant* value) {
  const QString name = source.trimmed();
  if (name.isEmpty()) return false;
  if (name.contains('.')) {
    field_ref f = resolve_field(control, name);
    if (!f.table || f.column < 0) return false;
    *value = f.table->eof() ? QVariant() : f.table->value(f.table->recno(), f.column);
    return true;
  }
  screen_store* s = store(owning_screen(control), false);
  if (!s) return false;
  auto it = s->variables.find(name.toLower());
  if (it == s->variables.end()) return false;
  *value = it->second;
  return true;
}

bool write_source(const QWidget* control, const QString& source, const QVariant& value) {
  const QString name = source.trimmed();
  if (name.isEmpty()) return false;
  if (name.contains('.')) {
    field_ref f = resolve_field(control, name);
    // A read at the table's end succeeds with null, but a write there has no row to go to and
    // fails.
    if (!f.table || f.column < 0 || f.table->eof()) return false;
    f.table->set_value(f.table->recno(), f.column, value);
    return true;
  }
  screen_store* s = store(owning_screen(control), false);
  if (!s) return false;
  auto it = s->variables.find(name.toLower());
  if (it == s->variables.end()) return false;
  it->second = value;
  return true;
}

void set_variable(form_bare& screen, const QString& name, const QVariant& value) {
  store(&screen, true)->variables[name.trimmed().toLower()] = value;
}

void remove_variable(form_bare& screen, const QString& name) {
  if (screen_store* s = store(&screen, false)) s->variables.erase(name.trimmed().toLower());
}

// The any must hold exactly the pointer type that member<T> asks for: any_cast does not convert,
// so a derived class's pointer stored as such is not found under its base.
void set_member(form_bare& screen, const QString& name, std::any member) {
  store(&screen, true)->members[name.trimmed().toLower()] = std::move(member);
}

// The pointer leads into the map's own entry; adding other members leaves it valid, and setting
// the same name again replaces what it points to.
std::any* detail::find_member(const QWidget* control, const QString& name) {
  screen_store* s = store(owning_screen(control), false);
  if (!s) return nullptr;
  auto it = s->members.find(name.trimmed().toLower());
  return it == s->members.end() ? nullptr : &it->second;
}

ControlErrorTrap set_control_errortrap(ControlErrorTrap t) {
  ControlErrorTrap previous = std::move(trap());
  trap() = std::move(t);
  return previous;
}

void control_errortrap(const QWidget* control, const QString& message) {
  QString where = control ? control->objectName() : QString();
  // An unnamed QLabel on the screen "orders" is reported as "orders.QLabel".
  if (where.isEmpty() && control) where = control->metaObject()->className();
  if (const form_bare* screen = owning_screen(control)) where = screen->screen_name() + "." + where;
  if (trap()) {
    trap()(where, message);
  } else {
    SuiteHooks().errortrap(where, message);
  }
}

// Needs low <= high. With a range of 0 to 99, 120 gives 99 and -5 gives 0, each with a report; 99
// itself passes silently.
int clamped_setting(const QWidget* control, const char* name, int value, int low, int high) {
  if (value >= low && value <= high) return value;
  const int kept = value < low ? low : high;
  control_errortrap(control, QString("%1 %2 is outside %3 to %4; %5 is used")
                                 .arg(QString::fromLatin1(name))
                                 .arg(value)
                                 .arg(low)
                                 .arg(high)
                                 .arg(kept));
  return kept;
}

qint64 colour_setting(const QWidget* control, const char* name, const QVariant& value,
                      qint64 fallback) {
  bool ok = false;
  // Text is read as decimal: " 255 " gives 255, while "0xFF" fails and leads to the fallback, as
  // do an empty value and 16777216, one above the largest colour.
  qint64 c = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                  : value.toLongLong(&ok);
  if (ok && c >= 0 && c <= 0xFFFFFF) return c;
  control_errortrap(control, QString("%1 \"%2\" is not a colour number; %3 is used")
                                 .arg(QString::fromLatin1(name), value.toString())
                                 .arg(fallback));
  // Returned as given, without a range check, so the caller must pass a usable colour.
  return fallback;
}

}  // namespace orx
