#pragma once
// The check for a newer release on the suite's update server: the version file comes by FTP,
// and a due update leaves one sticky note a week for the users.
#include <QString>

#include "classes/util/secret_memory.h"

namespace orx {

class Database;

// Where the update server is and how long the check may keep the screen waiting.
struct UpdateServer {
  QString host;  // empty: no server set up, nothing is tried
  int port = 21;
  QString user;
  SecretReader password;
  QString folder;  // where the version file is downloaded; empty for the working folder
  int connect_timeout_ms = 10000;
  int transfer_timeout_ms = 30000;
};

// How a check ended; the user is told nothing in any case.
enum class UpdateCheck {
  refused_name,     // the version file's name would leave the working folder
  no_connection,    // no server set up, or the connection or the login failed
  no_file,          // the download failed or the file does not open
  too_large,        // the file or its first line is larger than a version file ever is
  no_comma,         // the first line holds no comma
  not_due,          // the installed version and patch level are current
  warned_recently,  // due, but the users were told less than a week ago
  noticed,          // due, and a note was added
  failed,           // the database could not be read or written
};

// "version" + the stored code + ".txt", or empty when the code holds a path separator, "..",
// or a control character.
QString version_file_name(const QString& update_code);

// Looks for a newer release on the server; a due one leaves a note for the users at most once a
// week (sysinfo.update_warned).
UpdateCheck check_for_update(Database& db, const UpdateServer& server);

enum class FtpResult { ok, no_connection, no_file, too_large };

// Downloads ftp://host/remote into local through a temporary file beside it, which replaces
// local only when the transfer is complete. A failure before the login is through is
// no_connection; a file of more than max_bytes is too_large and not kept. The reason goes to
// error.
FtpResult ftp_download(const UpdateServer& server, const QString& remote, const QString& local,
                       qint64 max_bytes, QString* error = nullptr);

}  // namespace orx
