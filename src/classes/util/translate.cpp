#include "classes/util/translate.h"

#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace orx {

QString i(const QString& text) {
  const QByteArray source = text.toUtf8();
  return QCoreApplication::translate("orx", source.constData());
}

namespace {

// The installed translators, owned by the application; gone with it.
QPointer<QTranslator>& installed(int which) {
  static QPointer<QTranslator> translators[2];
  return translators[which];
}

// The locale's own translation, else one of its language for another country: a workstation in
// French (France) reads the French (Canada) translation rather than English.
bool load(QTranslator& t, const QLocale& locale, const QString& name, const QString& folder) {
  if (t.load(locale, name, "_", folder)) return true;
  const QString language = QLocale::languageToCode(locale.language());
  if (language.isEmpty() || locale.language() == QLocale::C) return false;
  const QStringList others =
      QDir(folder).entryList({name + "_" + language + "_*.qm"}, QDir::Files, QDir::Name);
  return !others.isEmpty() && t.load(others.first(), folder);
}

bool install(int which, const QLocale& locale, const QString& name, const QString& folder) {
  if (QTranslator* old = installed(which)) {
    QCoreApplication::removeTranslator(old);
    delete old;
  }
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!load(*t, locale, name, folder) || !QCoreApplication::installTranslator(t)) {
    delete t;
    return false;
  }
  installed(which) = t;
  return true;
}

}  // namespace

bool install_translation(const QLocale& locale) {
  if (!QCoreApplication::instance()) return false;
  // The program's translations are built into it; Qt's come with the system, when at all.
  const bool ours = install(0, locale, "orx", ":/i18n");
  install(1, locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  return ours;
}

}  // namespace orx
