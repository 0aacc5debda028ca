#include "classes/util/translate.h"

#include <QCoreApplication>

namespace orx {

QString i(const QString& text) {
  const QByteArray source = text.toUtf8();
  return QCoreApplication::translate("orx", source.constData());
}

}  // namespace orx
