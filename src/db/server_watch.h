#pragma once
// Tells a server that stopped answering (its processes stopped, its machine hung) from one
// that works on a long statement. Neither the server's statement timeout nor TCP's keep-alives
// end a wait on a server whose processes are stopped: its machine still acknowledges every
// packet. While a call on the connection has waited half the limit, the server is asked, on a
// connection of its own, whether it answers at all; when it does not within the other half, the
// waiting connection is cut, so that the call fails as a lost connection instead of waiting
// without end.
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace orx {

class ServerWatch {
 public:
  ServerWatch() = default;
  ~ServerWatch();
  ServerWatch(const ServerWatch&) = delete;
  ServerWatch& operator=(const ServerWatch&) = delete;

  // Who is asked whether the server answers: libpq's connection options as key=value pairs.
  struct Target {
    QString host;
    int port = 5432;
    QString database, user, sslmode, sslrootcert;
  };
  // Watches the connection of the socket (libpq's, already connected) from now on.
  void watch(const Target& target, int socket, int limit_ms);
  // Before the connection is closed: its socket's number may be given to another one.
  void forget();

  // A call that may wait on the server is under way from begin to end; nested calls count once.
  void begin_call();
  void end_call();
  // Whether the connection was cut since the last ask; asking clears it.
  bool take_cut();

  // How long libpq may take to connect, in whole seconds as it counts them: half the limit.
  static int connect_seconds(int limit_ms);

 private:
  void run();
  bool same_socket() const;  // the socket watched is still the one of the connection
  static bool answers(const Target& target, int seconds);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  bool quit_ = false;
  Target target_;
  int socket_ = -1;
  int limit_ms_ = 0;
  // The socket's own and far addresses when watched, to tell it from a later one of that number.
  QByteArray local_, peer_;
  int calls_ = 0;
  std::uint64_t call_number_ = 0;  // moves on with every outermost call
  std::int64_t waiting_since_ms_ = 0;
  bool cut_ = false;
};

}  // namespace orx
