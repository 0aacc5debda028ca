#pragma once
// A TCP proxy on loopback that holds every piece of data for half a round trip in each
// direction, as an office network or Wi-Fi between a workstation and the server does. Only the
// delay is added, not a limit on throughput: a stream of rows costs one round trip, not one per
// piece. Each connection gets a reading and a sending thread each way; the proxy stops with the
// object.
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orx::bench {

class DelayProxy {
 public:
  DelayProxy();
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  // Listens on a free loopback port and forwards each connection to 127.0.0.1:target_port.
  // False with error() set.
  bool start(int target_port, double round_trip_ms);
  void stop();
  int port() const { return port_; }
  const QString& error() const { return error_; }

 private:
  struct Link;
  void accept_loop();

  int listener_ = -1;
  int port_ = 0;
  int target_port_ = 0;
  long half_trip_us_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex links_lock_;
  std::vector<std::unique_ptr<Link>> links_;
  QString error_;
};

}  // namespace orx::bench
