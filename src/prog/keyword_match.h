#pragma once
// The keyword rule of the diagnosis search: a comma-separated text becomes at most five keywords,
// and a description qualifies when any (or every) keyword occurs in it as plain text. Nothing here
// reaches a query, so whatever the user types is only ever compared with descriptions.
#include <QString>
#include <QStringList>

namespace orx {

enum class KeywordMode { Any, All };

inline constexpr int max_keywords = 5;

// True when the search text is empty or only blanks: the search then shows every diagnosis.
bool is_blank_search(const QString& text);

// The keywords of a search text, upper-cased, split off from the front at the commas, each with
// its blanks trimmed; at most five, the rest of the text ignored. Two commas in a row (or a comma
// at the start) give an empty keyword; a blank text gives none.
QStringList split_keywords(const QString& text);

// Whether a description, upper-cased, qualifies for the keywords. An empty keyword occurs in no
// description. No keywords at all (a blank search) lets every description through.
bool keywords_match(const QStringList& keywords, KeywordMode mode, const QString& description);

}  // namespace orx
