#pragma once
// A screen's parts as a test reaches them from outside: a control by its object name (the
// system's name for it) and a work table by its name in the screen's data session. Asking for
// a part the screen lacks fails the test at once, naming the part.
#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>

#include "classes/ui/form_bare.h"
#include "core/worktable.h"

namespace orx::test {

template <class T>
T* child(const QObject& parent, const char* name) {
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  if (!found)
    throw std::logic_error(std::string("no ") + T::staticMetaObject.className() + " \"" + name +
                           "\" in " + parent.objectName().toStdString());
  return found;
}
template <class T>
T* child(const QObject* parent, const char* name) {
  return child<T>(*parent, name);
}
template <class T, class P>
T* child(const std::unique_ptr<P>& parent, const char* name) {
  return child<T>(*parent, name);
}

inline std::shared_ptr<WorkTable> work_table(form_bare& screen, const char* name) {
  auto table = screen.data_session().table(name);
  if (!table)
    throw std::logic_error(std::string("no work table ") + name + " in " +
                           screen.objectName().toStdString());
  return table;
}
inline std::shared_ptr<WorkTable> work_table(form_bare* screen, const char* name) {
  return work_table(*screen, name);
}
template <class P>
std::shared_ptr<WorkTable> work_table(const std::unique_ptr<P>& screen, const char* name) {
  return work_table(*screen, name);
}

}  // namespace orx::test
