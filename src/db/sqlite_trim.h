#pragma once
// SQLite's trim, ltrim and rtrim with a set of characters to remove, as SQLite itself defines
// them, with the set read once per statement instead of once per value: the preparation trims
// every name and code of the work list with the many blanks Unicode knows.
struct sqlite3;

namespace orx {

// Puts the two-argument forms in place of SQLite's own on this connection, and adds
// cleaning_changes (Dialect::cleaning_changes); false on failure.
bool register_set_trims(sqlite3* db);

}  // namespace orx
