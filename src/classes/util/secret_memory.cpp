#include "classes/util/secret_memory.h"

#include <QtGlobal>
#include <cstddef>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace orx {

namespace {

// Through a volatile pointer, so that the stores are not dropped as dead.
void zero(void* data, std::size_t size) {
  auto* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace

void hold_secrets() {
#ifdef Q_OS_LINUX
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

bool process_dumpable() {
#ifdef Q_OS_LINUX
  return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0;
#else
  return true;
#endif
}

void wipe(QString& text) {
  // A shared buffer is another copy's too (or read-only static data): leave it alone.
  if (!text.isEmpty() && text.isDetached()) zero(text.data(), std::size_t(text.size()) * 2);
  text = QString();
}

void wipe(QByteArray& bytes) {
  if (!bytes.isEmpty() && bytes.isDetached()) zero(bytes.data(), std::size_t(bytes.size()));
  bytes = QByteArray();
}

}  // namespace orx
