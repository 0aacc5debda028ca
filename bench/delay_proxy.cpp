/*
 * Forwards loopback TCP connections to a local port and adds a fixed delay each way. An acceptor
 * thread pairs every client with a new connection to the target and starts four threads for the
 * pair, a reader and a writer per direction. The reader stamps each piece with the time it is due
 * and queues it; the writer sleeps until then and sends it. start comes first; stop ends the
 * acceptor before the links, whose destructors join their threads and close the sockets.
 */
#include "delay_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>

namespace orx::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The caller owns the returned descriptor; on failure it is closed here and -1 comes back.
int connect_to(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Without this Nagle's algorithm could hold back small messages and add a wait beyond the intended
// delay.
void no_delay(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One direction of a connection: what the reader takes in waits in the queue until its time
// has come, then the writer sends it on.
struct Direction {
  int from = -1, to = -1;
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::pair<Clock::time_point, std::vector<char>>> queue;
  bool closed = false;

  void read(std::chrono::microseconds delay, const std::atomic<bool>& stopping) {
    std::vector<char> buffer(1 << 16);
    while (!stopping) {
      pollfd p{from, POLLIN, 0};
      // The 100 ms limit lets the loop notice stopping even on an idle connection.
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
      if (n <= 0) break;
      std::lock_guard<std::mutex> g(lock);
      // The time is set on arrival, so waits overlap: pieces arriving 0.1 ms apart are also due
      // 0.1 ms apart, not one full delay after another.
      queue.emplace_back(Clock::now() + delay,
                         std::vector<char>(buffer.begin(), buffer.begin() + n));
      ready.notify_one();
    }
    std::lock_guard<std::mutex> g(lock);
    // Set under the lock, or the writer could miss it between testing its condition and going to
    // sleep.
    closed = true;
    ready.notify_one();
  }

  void write() {
    for (;;) {
      std::unique_lock<std::mutex> g(lock);
      ready.wait(g, [&] { return closed || !queue.empty(); });
      // Empty after the wait means closed as well; pieces still queued at closing are sent first.
      if (queue.empty()) break;
      auto [due, data] = std::move(queue.front());
      queue.pop_front();
      // Released before sleeping so that the reader can go on queueing.
      g.unlock();
      std::this_thread::sleep_until(due);
      for (size_t sent = 0; sent < data.size();) {
        const ssize_t n = ::send(to, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
      }
    }
    ::shutdown(to, SHUT_WR);
  }
};

}  // namespace

struct DelayProxy::Link {
  int client = -1, server = -1;
  Direction up, down;
  std::vector<std::thread> threads;
  // Both directions use both sockets, so all threads must have ended before either descriptor is
  // closed.
  ~Link() {
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
    ::close(client);
    ::close(server);
  }
};

DelayProxy::DelayProxy() = default;
DelayProxy::~DelayProxy() { stop(); }

bool DelayProxy::start(int target_port, double round_trip_ms) {
  target_port_ = target_port;
  // Half of the trip in microseconds: 1.3 ms gives 650 each way.
  half_trip_us_ = long(round_trip_ms * 500.0);
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Port 0 lets the system choose a free port, which getsockname then reads back.
  a.sin_port = 0;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    error_ = QString("cannot listen on loopback: %1").arg(std::strerror(errno));
    return false;
  }
  port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
  return true;
}

void DelayProxy::accept_loop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    const int server = connect_to(target_port_);
    if (server < 0) {
      ::close(client);
      continue;
    }
    no_delay(client);
    no_delay(server);
    auto link = std::make_unique<Link>();
    link->client = client;
    link->server = server;
    link->up.from = link->down.to = client;
    link->up.to = link->down.from = server;
    const std::chrono::microseconds delay(half_trip_us_);
    // Stays valid when the unique_ptr moves into links_, because the Link itself does not move.
    Link* l = link.get();
    l->threads.emplace_back([l, delay, this] { l->up.read(delay, stopping_); });
    l->threads.emplace_back([l] { l->up.write(); });
    l->threads.emplace_back([l, delay, this] { l->down.read(delay, stopping_); });
    l->threads.emplace_back([l] { l->down.write(); });
    std::lock_guard<std::mutex> g(links_lock_);
    links_.push_back(std::move(link));
  }
}

void DelayProxy::stop() {
  if (listener_ < 0) return;
  stopping_ = true;
  // Joined first, so that no link can be added once the list is cleared.
  if (acceptor_.joinable()) acceptor_.join();
  {
    std::lock_guard<std::mutex> g(links_lock_);
    links_.clear();
  }
  ::close(listener_);
  listener_ = -1;
}

}  // namespace orx::bench
