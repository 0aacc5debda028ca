/*
 * Turns a search text into keywords and tests descriptions against them. Both sides go through
 * upper, so case does not matter as long as the keywords come from split_keywords.
 */
#include "prog/keyword_match.h"

#include "core/text.h"

namespace orx {

bool is_blank_search(const QString& text) { return alltrim(text).isEmpty(); }

QStringList split_keywords(const QString& text) {
  QStringList keywords;
  QString rest = alltrim(upper(text));
  // A comma at the end adds no keyword, as rest is then empty: "back,,pain," gives BACK, an empty
  // keyword and PAIN.
  while (!rest.isEmpty() && keywords.size() < max_keywords) {
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0) {
      keywords << rest;  // already trimmed
      break;
    }
    keywords << alltrim(rest.left(comma));
    rest = alltrim(rest.mid(comma + 1));
  }
  return keywords;
}

bool keywords_match(const QStringList& keywords, KeywordMode mode, const QString& description) {
  if (keywords.isEmpty()) return true;
  const QString desc = upper(description);
  for (const QString& k : keywords) {
    const bool found = occurs_in(k, desc);  // plain containment; "" is found nowhere
    if (mode == KeywordMode::Any && found) return true;
    if (mode == KeywordMode::All && !found) return false;
  }
  // Getting here means Any found nothing and All missed nothing.
  return mode == KeywordMode::All;
}

}  // namespace orx
