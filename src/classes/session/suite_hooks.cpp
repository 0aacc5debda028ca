#include "classes/session/suite_hooks.h"

#include <cstdio>

namespace orx {

void SuiteHooks::errortrap(const QString& where, const QString& message) {
  const QByteArray line = QString("orx: error in %1: %2\n").arg(where, message).toLocal8Bit();
  std::fputs(line.constData(), stderr);
  std::fflush(stderr);
}

}  // namespace orx
