#pragma once
// The session's provider collection ocProviders: one clsproviders entry per row of providers,
// active or not, keyed by the provider number as right-aligned ten-character text and sorted by
// number.
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

#include "classes/business/clsproviders.h"

namespace orx {

class obProviders;
class provider_array;

// An active provider's trimmed name and number, as the session's aDoctors lists them.
struct Doctor {
  QString pro_name;
  qint64 pro_id = 0;
};

class colpro {
 public:
  int nproactive = 0;   // providers that are not inactive
  int nprovisible = 0;  // providers neither inactive nor hidden from the schedule

  // The key of a provider number: "         7" for 7.
  static QString key_of(qint64 pro_id);

  // Reloads the collection and the array (the session's aProviders) from the table providers
  // through `providers` (the session's oProviders), and `doctors` when it has a value.
  void load_providers(obProviders& providers, provider_array& array,
                      std::optional<QVector<Doctor>>& doctors);

  int count() const { return int(items_.size()); }
  // Entries in number order, from 0.
  const clsproviders& at(int index) const { return items_[index]; }
  QString key(int index) const { return key_of(items_[index].pro_id); }
  // Look-ups by key or number; null when the collection has no such entry.
  const clsproviders* item(const QString& key) const;
  const clsproviders* find(qint64 pro_id) const { return item(key_of(pro_id)); }

  // Adds an entry under its number's key, keeping number order; false when the key is taken.
  bool add(const clsproviders& entry);
  void remove_all();

  auto begin() const { return items_.cbegin(); }
  auto end() const { return items_.cend(); }

 private:
  QVector<clsproviders> items_;
  QHash<QString, int> index_;  // key -> position in items_
};

}  // namespace orx
