#pragma once
// The successor stage of the picker's match list: each match that is not current with the code
// set loaded is marked with why, and the codes that took its place follow it directly.
#include <QString>

namespace orx {

class Database;
class DataSession;

// Rebuilds the session's work table `cursor` (made by obgem::get_ranked_matches): fills its
// current and why columns, and after each match that is not current adds a row for each of its
// successors, with replaces naming the code it replaces and the match's same_code and gem_icd9:
// one per diagnosis with that code, or one with new_id 0 and the code list's description when
// the diagnosis list lacks it. False when the code set could not be read.
bool add_successor_rows(Database& db, DataSession& session, const QString& cursor);

}  // namespace orx
