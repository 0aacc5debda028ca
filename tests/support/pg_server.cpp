/*
 * Runs a disposable PostgreSQL cluster and drives it through its command-line tools. start()
 * prepares the folder, runs initdb, launches the server on a free port and creates the database;
 * launch() and wait_ready() are shared with start_again(). Under root the cluster programs go
 * through runuser, so server_ then holds runuser and not the postmaster, whose process id is read
 * from postmaster.pid instead. Methods that can fail return false and leave the reason in error_.
 */
#include "support/pg_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace orx::test {

namespace {

// A port nobody listens on right now: bind port 0 and read back what the system chose.
int free_loopback_port() {
  // The socket is bound but never listens, and it is closed before the return so that postgres can
  // take the port. 0 stands for any failure.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// A process's parent, from /proc; 0 when it cannot be read.
pid_t parent_of(pid_t pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  // pid (name) state ppid ...: the name may hold blanks and parentheses.
  const QByteArray line = stat.readAll();
  // Cutting after the last ")" and its blank makes the fields countable: "812 (a (b) c) S 640 ..."
  // leaves "S 640 ...", so rest[1] is the parent, 640. An empty read gives a single field and so
  // 0.
  const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return rest.size() > 1 ? pid_t(rest[1].toLongLong()) : 0;
}

}  // namespace

PgServer::PgServer()
    : password_("pg-" + QUuid::createUuid().toString(QUuid::Id128).left(20)),
      as_root_(::geteuid() == 0) {}

PgServer::~PgServer() { stop(); }

bool PgServer::pause() {
  // A second call changes nothing, so there is one list and one guard for each pause.
  if (!paused_.empty()) return true;
  QFile pidfile(QDir(data_).filePath("postmaster.pid"));
  if (!running_ || !pidfile.open(QIODevice::ReadOnly)) {
    error_ = "The server is not running.";
    return false;
  }
  const pid_t postmaster = pid_t(pidfile.readLine().trimmed().toLongLong());
  // kill() takes 0 and negative numbers as process groups, so an unreadable id must not get that
  // far.
  if (postmaster <= 0) {
    error_ = "postmaster.pid names no process.";
    return false;
  }
  // The postmaster first, so that it starts no process the list would miss.
  std::vector<int> pids{postmaster};
  if (::kill(postmaster, SIGSTOP) != 0) {
    error_ = "Cannot stop the postmaster.";
    return false;
  }
  // Only direct children of the postmaster are taken, which covers its backends and background
  // processes. One that has ended meanwhile fails the kill and stays off the list.
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const pid_t pid = pid_t(entry.toLongLong(&number));
    if (number && pid != postmaster && parent_of(pid) == postmaster && ::kill(pid, SIGSTOP) == 0)
      pids.push_back(pid);
  }
  // runuser stops itself when its child stops, and goes on only when told to.
  if (as_root_) pids.push_back(parent_of(postmaster));
  // The guard waits for the other end of a pipe to close, which this process's end does at
  // resume() or when it ends, however it ends.
  int ends[2];
  // Closed on exec: a program started meanwhile must not hold the guard's pipe open.
  if (::pipe2(ends, O_CLOEXEC) == 0) {
    const pid_t guard = ::fork();
    if (guard == 0) {
      // Out of the test's process group, and deaf to what ends a test run, so that it outlives
      // this process.
      ::setsid();
      // The guard must also close its own copy of the writing end, or its read would never see the
      // end of the pipe.
      for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) ::signal(sig, SIG_IGN);
      ::close(ends[1]);
      // Nothing is ever written to the pipe: read() blocks until the last writing end closes and
      // then gives 0. An interrupted read is repeated. _exit() then skips the exit handlers and
      // buffers copied from the test process.
      char byte;
      ssize_t got;
      do got = ::read(ends[0], &byte, 1);
      while (got > 0 || (got < 0 && errno == EINTR));
      for (const int pid : pids)
        if (pid > 0) ::kill(pid, SIGCONT);
      ::_exit(0);
    }
    ::close(ends[0]);
    // If the pipe or the fork fails the pause still holds, but only resume() can end it.
    if (guard > 0) {
      guard_pipe_ = ends[1];
      guard_ = guard;
    } else {
      ::close(ends[1]);
    }
  }
  paused_ = pids;
  return true;
}

void PgServer::resume() {
  // The list may hold a 0 where runuser's id could not be read, and kill(0, ...) would signal this
  // process's whole group.
  for (const int pid : paused_)
    if (pid > 0) ::kill(pid, SIGCONT);
  paused_.clear();
  // Close before waiting: the guard ends only when this end closes, so the other order would block
  // forever. The wait collects the guard so that no zombie stays. Without a pause all of this does
  // nothing.
  if (guard_pipe_ >= 0) ::close(guard_pipe_);
  guard_pipe_ = -1;
  if (guard_ > 0) ::waitpid(guard_, nullptr, 0);
  guard_ = -1;
}

QString PgServer::bin_dir() {
  const QString env = qEnvironmentVariable("ORX_PG_BIN");
  return env.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin") : env;
}

bool PgServer::binaries_present() {
  for (const char* tool : {"initdb", "postgres", "pg_ctl", "pg_isready"})
    if (!QFileInfo(QDir(bin_dir()).filePath(tool)).isExecutable()) return false;
  return true;
}

QString PgServer::absent_message() {
  return QString("PostgreSQL server binaries not found in %1 (install postgresql-15)")
      .arg(bin_dir());
}

QStringList PgServer::as_cluster_owner(const QString& program, const QStringList& args) const {
  // initdb and postgres refuse to run as root.
  QStringList cmd;
  // As root, "initdb" with "-D x" becomes runuser -u postgres -- <bin>/initdb -D x; the "--" keeps
  // runuser from reading the program's options as its own.
  if (as_root_)
    cmd << "/usr/sbin/runuser"
        << "-u"
        << "postgres"
        << "--";
  cmd << QDir(bin_dir()).filePath(program);
  cmd << args;
  return cmd;
}

bool PgServer::give_to_cluster_owner(const QString& path) {
  if (!as_root_) return true;
  const passwd* pw = ::getpwnam("postgres");
  if (!pw) {
    error_ = "Running as root, but there is no postgres user to own the cluster.";
    return false;
  }
  // This changes the one path, not what lies in it, so start() calls it for each item made
  // beforehand. The data folder needs no call, since initdb creates it as the right user.
  if (::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0) {
    error_ = "Cannot give " + path + " to the postgres user.";
    return false;
  }
  return true;
}

bool PgServer::run(const QString& program, const QStringList& args, QString* output) {
  const QStringList cmd = as_cluster_owner(program, args);
  QProcess p;
  // The cluster's folder belongs to the user the program runs as, which need not be able to enter
  // the test's own working folder.
  p.setWorkingDirectory(dir_.path());
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(cmd.first(), cmd.mid(1));
  // Exit status and code mean something only once the process has finished, so the wait of up to
  // two minutes comes first. With the channels merged, error_ includes what the tool wrote to
  // stderr.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    error_ = program + " failed: " + QString::fromLocal8Bit(p.readAll());
    return false;
  }
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return true;
}

bool PgServer::start(const QStringList& settings) {
  if (running_) return true;
  // Kept for start_again(), which launches with the same settings. A call while the server runs
  // returns before this and leaves them as they were.
  settings_ = settings;
  if (!binaries_present()) {
    error_ = absent_message();
    return false;
  }
  if (!dir_.isValid()) {
    error_ = "Cannot make a temporary folder.";
    return false;
  }
  data_ = dir_.filePath("data");
  sockets_ = dir_.filePath("sockets");
  log_ = dir_.filePath("server.log");
  const QString pwfile = dir_.filePath("pwfile");
  {
    // The block closes the file, so the password is on disk before initdb reads it.
    QFile f(pwfile);
    if (!f.open(QIODevice::WriteOnly)) {
      error_ = "Cannot write the password file.";
      return false;
    }
    f.write(password_.toUtf8() + "\n");
  }
  // Owner only; when the file changes hands below, the postgres user becomes that owner and can
  // still read it.
  QFile::setPermissions(pwfile, QFile::ReadOwner | QFile::WriteOwner);
  if (!QDir().mkpath(sockets_)) {
    error_ = "Cannot make the socket folder.";
    return false;
  }
  if (!give_to_cluster_owner(dir_.path()) || !give_to_cluster_owner(pwfile) ||
      !give_to_cluster_owner(sockets_))
    return false;

  // TCP logins need the password, while the local socket lets anyone in who can reach it.
  // --no-sync saves time on a cluster that need not survive a crash of the machine.
  if (!run("initdb",
           {"-D", data_, "-U", superuser(), "--pwfile=" + pwfile, "-E", "UTF8", "--no-locale",
            "--auth-host=scram-sha-256", "--auth-local=trust", "--no-sync"}))
    return false;
  QFile::remove(pwfile);

  // A port can be taken between choosing and binding it; try a few.
  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    // A fresh port for each try, set before launch(), which reads port_.
    port_ = free_loopback_port();
    if (port_ == 0) {
      error_ = "No free loopback port.";
      return false;
    }
    launch();
  }
  if (!running_) return false;
  // orxdb does not exist yet, so the statement runs from the postgres database that initdb
  // creates.
  return exec("CREATE DATABASE orxdb", "postgres");
}

bool PgServer::start_again() {
  if (running_) return true;
  // Only start() sets data_, so an empty one means there is no cluster to go back to and a full
  // start is due.
  if (data_.isEmpty()) return start(settings_);
  launch();
  return running_;
}

void PgServer::launch() {
  {
    QStringList args{"-D", data_,       "-p", QString::number(port_),
                     "-k", sockets_,    "-c", "listen_addresses=127.0.0.1",
                     "-c", "fsync=off", "-c", "full_page_writes=off"};
    // Added after the fixed settings, so a caller's value for the same name wins.
    for (const QString& s : settings_) args << "-c" << s;
    const QStringList cmd = as_cluster_owner("postgres", args);
    server_.setWorkingDirectory(dir_.path());
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier launches when start() tries another port.
    server_.setStandardOutputFile(log_, QIODevice::Append);
    server_.start(cmd.first(), cmd.mid(1));
    // This says only that the process exists, and under root that process is runuser; wait_ready()
    // finds out whether the server answers.
    if (!server_.waitForStarted(10000)) {
      error_ = "Cannot start postgres: " + server_.errorString();
      return;
    }
    running_ = wait_ready();
    if (!running_) stop();
  }
}

bool PgServer::wait_ready() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 60000) {
    // Checked in each round so that a server that ends at once, for example over a taken port, is
    // reported with the end of its log and not after a full minute.
    if (server_.state() == QProcess::NotRunning) {
      QFile log(log_);
      log.open(QIODevice::ReadOnly);
      error_ = "postgres ended at start: " + QString::fromLocal8Bit(log.readAll().right(2000));
      return false;
    }
    QProcess ready;
    // It only asks over TCP and so needs no change of user. Exit code 0 means connections are
    // accepted; a server still starting up gives another code and is asked again.
    ready.start(QDir(bin_dir()).filePath("pg_isready"),
                {"-q", "-h", host(), "-p", QString::number(port_), "-t", "2"});
    if (ready.waitForFinished(5000) && ready.exitStatus() == QProcess::NormalExit &&
        ready.exitCode() == 0)
      return true;
    QThread::msleep(100);
  }
  error_ = "postgres did not accept connections within a minute.";
  return false;
}

void PgServer::stop() {
  resume();  // a stopped server would not stop
  if (server_.state() == QProcess::NotRunning) {
    running_ = false;
    return;
  }
  QString ignored;
  // run() overwrites error_ when it fails, and launch() calls stop() after a failed start, whose
  // reason must survive.
  const QString keep = error_;
  // An immediate stop skips the final checkpoint; the next start replays the log, so start_again()
  // still finds the committed data.
  run("pg_ctl", {"stop", "-D", data_, "-m", "immediate", "-w"}, &ignored);
  error_ = keep;
  if (!server_.waitForFinished(15000)) {
    // pg_ctl did not stop it: end the postmaster we started, by its own process id.
    QFile pidfile(QDir(data_).filePath("postmaster.pid"));
    if (pidfile.open(QIODevice::ReadOnly)) {
      const pid_t pid = pid_t(pidfile.readLine().trimmed().toLongLong());
      // SIGQUIT asks the postmaster for the same immediate shutdown. Killing server_ instead could
      // end only runuser and leave the server behind.
      if (pid > 0) ::kill(pid, SIGQUIT);
    }
    server_.waitForFinished(15000);
  }
  running_ = false;
}

bool PgServer::exec(const QString& sql, const QString& database) {
  // A name of its own for each call keeps it from replacing a connection that a test has open.
  const QString name = "pgserver-setup-" + QUuid::createUuid().toString(QUuid::Id128);
  bool ok = false;
  {
    // The inner block ends the query and the handle before removeDatabase(), which must not run
    // while either still uses the connection.
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(host());
    db.setPort(port_);
    db.setDatabaseName(database);
    db.setUserName(superuser());
    db.setPassword(password_);
    if (!db.open()) {
      error_ = "Cannot connect for setup: " + db.lastError().text();
    } else {
      QSqlQuery q(db);
      ok = q.exec(sql);
      if (!ok) error_ = "Setup statement failed: " + q.lastError().text();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

ServerLogin PgServer::login(const QString& database) const {
  ServerLogin login;
  login.host = host();
  login.port = port();
  login.database = database;
  login.user = superuser();
  const QString p = password();
  // The password is copied into the function, so the login stays usable apart from this object's
  // lifetime.
  login.password = [p] { return p; };
  return login;
}

}  // namespace orx::test
