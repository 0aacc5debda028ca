#include "classes/util/update_check.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>

#include "core/output_file.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// libcurl's process-wide set-up, once, before the first transfer.
void curl_ready() {
  // A function-local static is initialised once, even when several threads arrive together; later
  // calls skip it.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)ready;
}

// A version file is a few bytes; what is far larger is not one, and must not fill the disk.
constexpr qint64 kMostVersionFileBytes = 64 * 1024;
constexpr qint64 kMostVersionLineBytes = 1024;

struct Download {
  OutputFile* file;
  qint64 max_bytes;
  qint64 written = 0;
  bool too_large = false;
};

size_t write_to_file(char* data, size_t size, size_t count, void* target) {
  auto* d = static_cast<Download*>(target);
  const qint64 n = qint64(size * count);
  if (d->written + n > d->max_bytes) {
    d->too_large = true;
    return 0;  // ends the transfer
  }
  d->written += n;
  return d->file->write(data, n) ? size * count : 0;
}

// Frees the handle on every way out of the caller. It may be null, which the caller must test
// before use.
struct CurlHandle {
  CURL* h = curl_easy_init();
  ~CurlHandle() {
    if (h) curl_easy_cleanup(h);
  }
};

struct CurlUrl {
  CURLU* u = curl_url();
  ~CurlUrl() {
    if (u) curl_url_cleanup(u);
  }
};

// A number read from the start of a part of the version file: blanks first, a sign, digits
// and one decimal point; 0 when there is none.
double read_number(const QString& text) {
  int i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Example: " 8.25b" starts at 1, stops at the b and gives 8.25; "7.5.2" stops at its second
  // point and gives 7.5.
  const int start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool point = false;
  while (i < text.size() && (text[i].isDigit() || (text[i] == '.' && !point))) {
    if (text[i] == '.') point = true;
    ++i;
  }
  // An empty slice or a lone sign fails the conversion and counts as 0.
  bool ok = false;
  const double d = text.mid(start, i - start).toDouble(&ok);
  return ok ? d : 0.0;
}

// Failures that leave no logged-in connection behind.
bool before_login(CURLcode rc) {
  switch (rc) {
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return true;
    default:
      // Other failures, such as a missing remote file or a failed local write, count as no file.
      return false;
  }
}

}  // namespace

// The result names both the remote file and the local copy, so separators and ".." are refused. An
// empty code gives "version.txt", so an empty result can only mean a refusal.
QString version_file_name(const QString& update_code) {
  if (update_code.contains('/') || update_code.contains('\\') || update_code.contains(".."))
    return {};
  for (const QChar c : update_code)
    if (c.category() == QChar::Other_Control) return {};
  return "version" + update_code + ".txt";
}

FtpResult ftp_download(const UpdateServer& server, const QString& remote, const QString& local,
                       qint64 max_bytes, QString* error) {
  auto fail = [&](const QString& why, FtpResult result = FtpResult::no_connection) {
    if (error) *error = why;
    return result;
  };
  if (server.host.trimmed().isEmpty()) return fail("no update server is set up");
  curl_ready();
  CurlHandle curl;
  CurlUrl url;
  if (!curl.h || !url.u) return fail("libcurl could not start");
  // The parts go in one by one, so a name can only ever be a path on that server.
  const QByteArray host = server.host.trimmed().toUtf8();
  const QByteArray port = QByteArray::number(server.port);
  const QByteArray path = ("/" + remote).toUtf8();
  if (curl_url_set(url.u, CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
      curl_url_set(url.u, CURLUPART_HOST, host.constData(), 0) != CURLUE_OK ||
      curl_url_set(url.u, CURLUPART_PORT, port.constData(), 0) != CURLUE_OK ||
      curl_url_set(url.u, CURLUPART_PATH, path.constData(), CURLU_URLENCODE) != CURLUE_OK)
    return fail("the update server's address is not valid");

  OutputFile file(local);
  if (!file.open()) return fail(file.error(), FtpResult::no_file);

  QByteArray user = server.user.toUtf8();
  QString password_text = server.password ? server.password() : QString();
  QByteArray password = password_text.toUtf8();
  wipe(password_text);
  curl_easy_setopt(curl.h, CURLOPT_CURLU, url.u);
  curl_easy_setopt(curl.h, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl.h, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(curl.h, CURLOPT_PASSWORD, password.constData());
  curl_easy_setopt(curl.h, CURLOPT_CONNECTTIMEOUT_MS, long(server.connect_timeout_ms));
  curl_easy_setopt(curl.h, CURLOPT_TIMEOUT_MS, long(server.transfer_timeout_ms));
  curl_easy_setopt(curl.h, CURLOPT_NOSIGNAL, 1L);
  // A size the server announces is refused before the transfer; the count below holds for
  // one it does not.
  curl_easy_setopt(curl.h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(max_bytes));
  Download download{&file, max_bytes};
  curl_easy_setopt(curl.h, CURLOPT_WRITEFUNCTION, write_to_file);
  curl_easy_setopt(curl.h, CURLOPT_WRITEDATA, &download);
  const CURLcode rc = curl_easy_perform(curl.h);
  // libcurl has its own copy of the password until the handle is freed; ours is wiped now.
  wipe(password);
  if (download.too_large || rc == CURLE_FILESIZE_EXCEEDED) {
    file.cancel();
    return fail(QString("the file is larger than %1 bytes").arg(max_bytes), FtpResult::too_large);
  }
  if (rc != CURLE_OK) {
    file.cancel();
    return fail(QString::fromUtf8(curl_easy_strerror(rc)),
                before_login(rc) ? FtpResult::no_connection : FtpResult::no_file);
  }
  if (!file.commit()) return fail(file.error(), FtpResult::no_file);
  return FtpResult::ok;
}

UpdateCheck check_for_update(Database& db, const UpdateServer& update_server) {
  const auto info = db.select("SELECT db_ver, patch_level, update_code FROM sysinfo LIMIT 1", {},
                              "_update", "sysinfo");
  if (!info) return UpdateCheck::failed;
  double db_ver = 0, patch_level = 0;
  QString code;
  if (info->physical_count() > 0) {
    db_ver = to_number(info->value(0, 0));
    patch_level = to_number(info->value(0, 1));
    // As stored: trailing blanks are part of the name.
    code = info->value(0, 2).toString();
  }
  const QString name = version_file_name(code);
  if (name.isEmpty()) return UpdateCheck::refused_name;

  const QString folder =
      update_server.folder.isEmpty() ? QDir::currentPath() : update_server.folder;
  const QString local = QDir(folder).filePath(name);
  if (update_server.host.trimmed().isEmpty()) return UpdateCheck::no_connection;
  // The download replaces the local file only when it is complete. Once connected, a failed one
  // leaves no copy of an earlier check to pass for this one's answer; without a connection the
  // earlier copy stays.
  switch (ftp_download(update_server, "updates/" + name, local, kMostVersionFileBytes)) {
    case FtpResult::ok:
      break;
    case FtpResult::no_connection:
      return UpdateCheck::no_connection;
    case FtpResult::no_file:
      QFile::remove(local);
      return UpdateCheck::no_file;
    case FtpResult::too_large:
      QFile::remove(local);
      return UpdateCheck::too_large;
  }
  QFile file(local);
  if (!file.open(QIODevice::ReadOnly)) return UpdateCheck::no_file;
  // Room for one byte more than a line may have (Qt keeps one of maxSize for a terminator).
  const QByteArray first = file.readLine(kMostVersionLineBytes + 2);
  file.close();
  if (first.size() > kMostVersionLineBytes) return UpdateCheck::too_large;
  const QString line = QString::fromLatin1(first).remove('\r').remove('\n');
  const int comma = line.indexOf(',');
  if (comma < 0) return UpdateCheck::no_comma;
  const double version = read_number(line.left(comma));
  const double patch = read_number(line.mid(comma + 1));
  // Each pair on its own: a lower patch level counts even under a higher version.
  if (!(db_ver < version || patch_level < patch)) return UpdateCheck::not_due;

  const QDate today = QDate::currentDate();
  Transaction tx(db);
  if (!tx.ok()) return UpdateCheck::failed;
  // Only the workstation whose write changes the row adds the note, so two checks at once
  // still leave one.
  const qint64 changed = db.exec(
      "UPDATE sysinfo SET update_warned = ? WHERE update_warned IS NULL OR update_warned <= ?",
      {to_storage(today, FieldType::Date), to_storage(today.addDays(-7), FieldType::Date)});
  if (changed < 0) return UpdateCheck::failed;
  if (changed == 0) return UpdateCheck::warned_recently;
  const QVariant msg = db.scalar("SELECT update_msg FROM sysinfo LIMIT 1");
  if (db.insert("stickynotes", {{"scr_type", "C"},
                                {"patient_id", 0},
                                {"user_id", 0},
                                {"is_visible", true},
                                {"last_top", 198},
                                {"last_left", 285},
                                {"last_height", 226},
                                {"last_width", 368},
                                {"back_colour", 255 * 65536},
                                {"fore_colour", 255 + 256 * 255 + 65536 * 255},
                                {"is_deleted", false},
                                {"sticky_title", "New Update"},
                                {"sticky_msg", to_text(msg)}}) < 0)
    return UpdateCheck::failed;
  return tx.commit() ? UpdateCheck::noticed : UpdateCheck::failed;
}

}  // namespace orx
