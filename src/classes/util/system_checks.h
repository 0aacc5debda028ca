#pragma once
// The workstation's side of housekeeping: memory trimming and the administrator test.
#include <QStringList>

namespace orx {

// Whether a user counts as an administrator: root, or a member of sudo, wheel or admin.
bool admin_identity(unsigned effective_uid, const QStringList& group_names);

// The effective user's id and the names of the process's groups.
unsigned effective_uid();
QStringList process_group_names();

// Gives the process's free memory back to the system where the C library can.
void trim_memory();
// Before a list of every patient is made: its large blocks are given back whole once freed.
void give_back_large_blocks();

}  // namespace orx
