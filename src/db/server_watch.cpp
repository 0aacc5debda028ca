#include "db/server_watch.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <vector>

namespace orx {

namespace {

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A socket's own address, or the far end's; empty when it has none.
QByteArray address_of(int socket, bool far_end) {
  sockaddr_storage a{};
  socklen_t length = sizeof a;
  auto* at = reinterpret_cast<sockaddr*>(&a);
  const int rc = far_end ? ::getpeername(socket, at, &length) : ::getsockname(socket, at, &length);
  if (rc != 0) return {};
  return QByteArray(reinterpret_cast<const char*>(&a), int(length));
}

}  // namespace

ServerWatch::~ServerWatch() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int ServerWatch::connect_seconds(int limit_ms) {
  // libpq takes less than two seconds as two.
  return std::max(2, (limit_ms / 2 + 999) / 1000);
}

void ServerWatch::watch(const Target& target, int socket, int limit_ms) {
  std::lock_guard lock(mutex_);
  target_ = target;
  socket_ = socket;
  limit_ms_ = std::max(limit_ms, 1000);
  local_ = address_of(socket, false);
  peer_ = address_of(socket, true);
  cut_ = false;
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void ServerWatch::forget() {
  std::lock_guard lock(mutex_);
  socket_ = -1;
}

void ServerWatch::begin_call() {
  std::lock_guard lock(mutex_);
  if (calls_++ == 0) {
    ++call_number_;
    waiting_since_ms_ = now_ms();
  }
}

void ServerWatch::end_call() {
  std::lock_guard lock(mutex_);
  if (calls_ > 0) --calls_;
}

bool ServerWatch::take_cut() {
  std::lock_guard lock(mutex_);
  return std::exchange(cut_, false);
}

bool ServerWatch::same_socket() const {
  return !local_.isEmpty() && address_of(socket_, false) == local_ &&
         address_of(socket_, true) == peer_;
}

bool ServerWatch::answers(const Target& target, int seconds) {
  // libpq ignores an empty value. A ping logs in to nothing: it only waits for the server's
  // first answer.
  const std::vector<QByteArray> values = {
      target.host.toUtf8(),       QByteArray::number(target.port), target.database.toUtf8(),
      target.user.toUtf8(),       QByteArray::number(seconds),     target.sslmode.toUtf8(),
      target.sslrootcert.toUtf8()};
  const char* const keywords[] = {"host",    "port",        "dbname", "user", "connect_timeout",
                                  "sslmode", "sslrootcert", nullptr};
  std::vector<const char*> given;
  for (const QByteArray& v : values) given.push_back(v.constData());
  given.push_back(nullptr);
  // A refusal is an answer too; so is a setting libpq cannot use, which is no reason to cut.
  return PQpingParams(keywords, given.data(), 0) != PQPING_NO_RESPONSE;
}

void ServerWatch::run() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    wake_.wait_for(lock, std::chrono::milliseconds(std::clamp(limit_ms_ / 8, 50, 1000)));
    if (quit_) break;
    if (socket_ < 0 || calls_ == 0 || now_ms() - waiting_since_ms_ < limit_ms_ / 2) continue;
    const std::uint64_t call = call_number_;
    const Target target = target_;
    const int seconds = connect_seconds(limit_ms_);
    lock.unlock();
    const bool alive = answers(target, seconds);
    lock.lock();
    if (calls_ == 0 || call != call_number_) continue;  // that call is over
    if (alive) {
      waiting_since_ms_ = now_ms();  // a long statement: asked again after another half
      continue;
    }
    // Shut down, not closed: the number stays the connection's, and the waiting call sees the
    // end of the connection at once.
    if (socket_ >= 0 && same_socket()) {
      ::shutdown(socket_, SHUT_RDWR);
      cut_ = true;
    }
  }
}

}  // namespace orx
