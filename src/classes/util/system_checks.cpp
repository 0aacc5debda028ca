#include "classes/util/system_checks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_UNIX)
#include <grp.h>
#include <unistd.h>

#include <vector>
#endif

namespace orx {

bool admin_identity(unsigned effective_uid, const QStringList& group_names) {
  if (effective_uid == 0) return true;
  for (const char* admin : {"sudo", "wheel", "admin"})
    if (group_names.contains(QString::fromLatin1(admin))) return true;
  return false;
}

unsigned effective_uid() {
#if defined(Q_OS_UNIX)
  return unsigned(geteuid());
#else
  return 1;
#endif
}

QStringList process_group_names() {
  QStringList names;
#if defined(Q_OS_UNIX)
  const int n = getgroups(0, nullptr);
  std::vector<gid_t> groups(size_t(n > 0 ? n : 0) + 1);
  const int got = getgroups(n > 0 ? n : 0, groups.data());
  groups.resize(size_t(got > 0 ? got : 0));
  groups.push_back(getegid());
  for (const gid_t g : groups) {
    // getgrgid_r: the group database may be read from other threads of a library.
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(16384);
    if (getgrgid_r(g, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
      names << QString::fromLocal8Bit(found->gr_name);
  }
  names.removeDuplicates();
#endif
  return names;
}

void trim_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace orx
