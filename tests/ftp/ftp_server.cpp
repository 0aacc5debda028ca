#include "ftp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orx::test {

namespace {

// A listening loopback socket on a port the system chose.
int listen_loopback(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

// Whether a server on the port greets with 220.
bool greets(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(quint16(port));
  bool ok = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    char buf[4] = {};
    ok = ::recv(fd, buf, 3, MSG_WAITALL) == 3 && QByteArray(buf, 3) == "220";
  }
  ::close(fd);
  return ok;
}

}  // namespace

FtpServer::FtpServer() {
  // The port is free once its probe socket closes; the server takes it at once.
  const int probe = listen_loopback(&port_);
  if (probe < 0) return;
  ::close(probe);
  QDir(root()).mkpath("updates");
  // The server logs every command; the tests' output stays readable.
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  process_.start("/usr/bin/python3",
                 {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(port_), "-d", root(),
                  "-u", kUser, "-P", kPassword});
  if (!process_.waitForStarted(10000)) return;
  // The server is ready when it greets; it gives up after 10 s of trying.
  for (int attempt = 0; attempt < 200 && process_.state() == QProcess::Running; ++attempt) {
    if (greets(port_)) {
      started_ = true;
      return;
    }
    process_.waitForFinished(50);
  }
}

FtpServer::~FtpServer() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
}

void FtpServer::put(const QString& path, const QByteArray& content) {
  const QString file = QDir(root()).filePath(path);
  QDir().mkpath(QFileInfo(file).path());
  QFile f(file);
  if (f.open(QIODevice::WriteOnly)) f.write(content);
}

SilentServer::SilentServer() { fd_ = listen_loopback(&port_); }

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace orx::test
