#pragma once
// Access keys of a screen as staff meet them: every button has one, and no two controls share
// one (a clash makes the toolkit cycle between them instead of pressing).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QShortcut>
#include <QStringList>
#include <QWidget>

namespace orx::test {

// A caption as it is shown: the access-key marks taken out ("E&xit" reads "Exit").
inline QString shown_caption(QString text) {
  text.replace("&&", QChar(0x1));
  text.remove(QLatin1Char('&'));
  return text.replace(QChar(0x1), QLatin1Char('&'));
}

// Buttons of every kind, labels that lead to a control and the screen's enabled shortcuts.
// keyed_elsewhere: buttons whose key another control carries (a check box without a caption).
inline ::testing::AssertionResult distinct_access_keys(
    const QWidget& screen, const QList<const QWidget*>& keyed_elsewhere = {}) {
  QMap<QString, QStringList> users;  // key -> who answers it
  QStringList without;
  for (const QAbstractButton* b : screen.findChildren<QAbstractButton*>()) {
    if (qobject_cast<QAbstractItemView*>(b->parentWidget())) continue;  // a grid's corner
    if (keyed_elsewhere.contains(b)) continue;
    const QKeySequence key = QKeySequence::mnemonic(b->text());
    if (key.isEmpty())
      without << b->objectName() + " \"" + b->text() + "\"";
    else
      users[key.toString()] << b->objectName();
  }
  for (const QLabel* l : screen.findChildren<QLabel*>()) {
    const QKeySequence key = QKeySequence::mnemonic(l->text());
    if (l->buddy() && !key.isEmpty()) users[key.toString()] << l->objectName();
  }
  for (const QShortcut* s : screen.findChildren<QShortcut*>())
    if (s->isEnabled()) users[s->key().toString()] << "shortcut " + s->key().toString();
  QStringList clashes;
  for (auto it = users.cbegin(); it != users.cend(); ++it)
    if (it.value().size() > 1) clashes << it.key() + ": " + it.value().join(", ");
  if (without.isEmpty() && clashes.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "without an access key: " << without.join("; ").toStdString()
         << "; shared: " << clashes.join("; ").toStdString();
}

}  // namespace orx::test
