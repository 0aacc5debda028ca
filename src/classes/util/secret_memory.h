#pragma once
// Keeping the installation's secrets out of crash dumps and other processes: a secret is read
// where it is used, overwritten when it is done with, and while the process holds one it cannot
// be dumped or attached to (Linux; a no-op elsewhere).
#include <QByteArray>
#include <QString>
#include <functional>

namespace orx {

// Reads one secret when called: empty when the installation does not set it.
using SecretReader = std::function<QString()>;

// Marks the process as holding secrets: no core dump, no debugger of the same user, no reading
// of its memory through /proc. It stays so until the process ends, since copies of a secret
// may linger where the program cannot overwrite them (drivers, freed memory).
void hold_secrets();

// Whether a crash would leave a core with the process's memory; always true where
// hold_secrets can do nothing.
bool process_dumpable();

// Overwrites the characters before they are released, where no other copy shares them, and
// empties the text.
void wipe(QString& text);
void wipe(QByteArray& bytes);

}  // namespace orx
