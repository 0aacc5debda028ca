#pragma once
// A real FTP server for the tests (Debian's pyftpdlib), on a free loopback port, serving a
// temporary folder to one user with a password; stopped when the object goes. And a server
// that accepts connections and never says a word.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orx::test {

class FtpServer {
 public:
  static constexpr const char* kUser = "clinic";
  static constexpr const char* kPassword = "test-only-password";

  FtpServer();  // empty of files; started() tells whether it answers
  ~FtpServer();
  bool started() const { return started_; }
  int port() const { return port_; }
  QString root() const { return root_.path(); }
  // A file of the served folder, its folders made.
  void put(const QString& path, const QByteArray& content);

 private:
  QTemporaryDir root_;
  QProcess process_;
  int port_ = 0;
  bool started_ = false;
};

// A listening socket that never accepts a word: a connection to it completes and then waits.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace orx::test
