#include "classes/util/system_checks.h"

#include <mutex>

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
  // Any id but 0 will do: 0 would make every user here count as root.
  return 1;
#endif
}

QStringList process_group_names() {
  QStringList names;
#if defined(Q_OS_UNIX)
  const int n = getgroups(0, nullptr);
  // The spare element keeps the vector non-empty when there are no groups or the count failed.
  std::vector<gid_t> groups(size_t(n > 0 ? n : 0) + 1);
  const int got = getgroups(n > 0 ? n : 0, groups.data());
  groups.resize(size_t(got > 0 ? got : 0));
  // The effective group need not be in the list getgroups returns; a repeat is dropped below.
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

void give_back_large_blocks() {
#if defined(__GLIBC__)
  // Blocks of 4 MB and more get mappings of their own, and a worker thread's heap gives back what
  // is free at its end beyond 4 MB. glibc otherwise raises both limits to the largest block freed
  // so far, and the heaps of the threads that made a list of a million patients keep hundreds of
  // megabytes after it is let go, which trimming does not reach.
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
  });
#endif
}

}  // namespace orx
