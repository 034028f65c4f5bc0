/*
 * Replays run files apart from the request threads and measures the time they take. In thread
 * mode, verify queues a job for a worker thread and waits for it. Otherwise a spawner process,
 * forked in the constructor, makes worker processes, and verify lends one to each request: it
 * sends length and bytes over a socket and reads back a Reply and its text. A worker that dies or
 * overruns is replaced. Build the pool before the server starts its threads, since a fork copies
 * the calling thread alone.
 */
#include "board/VerifyPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>


namespace board {
namespace {

bool writeAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    // MSG_NOSIGNAL turns a dead peer into an error return; otherwise SIGPIPE would end the
    // process.
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// Reads exactly n bytes; with a deadline (steady clock), gives up when it passes.
bool readAll(int fd, void* data, size_t n,
             std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    if (deadline != std::chrono::steady_clock::time_point::max()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd pf{fd, POLLIN, 0};
      // Waits at most a minute at a time, which keeps the count within an int; the loop works out
      // the time left again.
      const int r = ::poll(&pf, 1, int(std::min<int64_t>(left.count(), 60000)));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) continue;
    }
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
  }
  return true;
}

// What travels to a worker: the run's length and bytes. Back: the verdict, fixed fields first.
struct Reply {
  // Sent as raw memory: both ends are forks of one program, so layout and byte order agree.
  // whyLength bytes of text follow.
  uint8_t kind;
  int32_t score, stars, level;
  uint32_t frames;
  uint64_t seed;
  double cpuSeconds;
  uint32_t whyLength;
};

double cpuNow(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// 16 MiB. verify tests the same limit first, since a worker exits on a longer run.
constexpr uint32_t kMostRunBytes = 1u << 24;

[[noreturn]] void workerLoop(int fd, double maxSeconds) {
  // The replay's own cap stops it between frames; the alarm stops one that hangs inside a frame.
  const unsigned hardCap = unsigned(std::ceil(maxSeconds)) + 2;
  for (;;) {
    uint32_t length = 0;
    // _exit skips the exit handlers and buffers copied from the server. A closed socket, as at
    // shutdown, ends the worker here.
    if (!readAll(fd, &length, sizeof length) || length > kMostRunBytes) _exit(0);
    std::string bytes(length, '\0');
    if (!readAll(fd, bytes.data(), length)) _exit(0);
    alarm(hardCap);
    // The whole process's time: the game's helper threads work for the replay too.
    const double cpu0 = cpuNow(CLOCK_PROCESS_CPUTIME_ID);
    Verdict v = verifyHere(bytes, maxSeconds);
    // Cleared so that the alarm does not strike while the worker waits for its next run.
    alarm(0);
    Reply r{uint8_t(v.kind), v.score, v.stars, v.level, v.frames, v.seed,
            cpuNow(CLOCK_PROCESS_CPUTIME_ID) - cpu0, uint32_t(v.why.size())};
    if (!writeAll(fd, &r, sizeof r) || !writeAll(fd, v.why.data(), v.why.size())) _exit(0);
  }
}

// The spawner: a single-threaded copy of the server as it was before anything started, which
// forks a worker whenever asked and hands back its socket and process id.
[[noreturn]] void spawnerLoop(int control, double maxSeconds) {
  ::signal(SIGCHLD, SIG_IGN);  // workers are reaped by the kernel
  for (;;) {
    char ask = 0;
    if (!readAll(control, &ask, 1)) _exit(0);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) _exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(control);
      ::close(pair[0]);
      ::signal(SIGCHLD, SIG_DFL);
      workerLoop(pair[1], maxSeconds);
    }
    ::close(pair[1]);
    // A failed fork sends -1 without a socket, so spawn throws instead of waiting for an answer.
    pid_t sent = pid;
    msghdr msg{};
    iovec iov{&sent, sizeof sent};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    if (pid > 0) {
      msg.msg_control = space;
      msg.msg_controllen = sizeof space;
      cmsghdr* c = CMSG_FIRSTHDR(&msg);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(sizeof(int));
      // The kernel gives the receiver its own copy of the descriptor. The spawner keeps neither
      // end of the pair, or the pool and the worker would not see end of file when the other one
      // goes.
      std::memcpy(CMSG_DATA(c), &pair[0], sizeof(int));
    }
    if (::sendmsg(control, &msg, MSG_NOSIGNAL) < 0) _exit(0);
    ::close(pair[0]);
  }
}

}  // namespace

VerifyPool::VerifyPool(int workers, double maxSeconds, Mode mode) : mode_(mode), maxSeconds_(maxSeconds) {
  if (mode == Mode::Threads) {
    for (int i = 0; i < std::max(1, workers); ++i)
      threads_.emplace_back([this] {
        for (;;) {
          std::function<void()> job;
          {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Stopping with jobs still queued does not end the thread; it works the queue empty
            // first.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
          }
          job();
        }
      });
    return;
  }
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    throw std::runtime_error(std::string("cannot make a socket: ") + std::strerror(errno));
  spawnerPid_ = ::fork();
  if (spawnerPid_ < 0) throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
  if (spawnerPid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close(pair[0]);
    spawnerLoop(pair[1], maxSeconds);
  }
  ::close(pair[1]);
  spawner_ = pair[0];
  // The vector keeps this size. An index taken from idle_ gives its holder the slot alone, so
  // slots are used without the lock.
  slots_.resize(size_t(std::max(1, workers)));
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i] = spawn();
    idle_.push_back(int(i));
  }
}

VerifyPool::~VerifyPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobReady_.notify_all();
  for (auto& t : threads_) t.join();
  // Workers are the spawner's children, so they are killed here but cannot be waited for; the
  // spawner itself is.
  for (Slot& s : slots_) retire(s);
  if (spawner_ >= 0) ::close(spawner_);
  if (spawnerPid_ > 0) {
    ::kill(spawnerPid_, SIGKILL);
    ::waitpid(spawnerPid_, nullptr, 0);
  }
}

VerifyPool::Slot VerifyPool::spawn() {
  // One question and answer at a time, so two callers cannot take each other's worker.
  std::lock_guard lock(spawnMutex_);
  const char ask = 'w';
  if (!writeAll(spawner_, &ask, 1)) throw std::runtime_error("the verifier spawner is gone");
  pid_t pid = -1;
  msghdr msg{};
  iovec iov{&pid, sizeof pid};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
  msg.msg_control = space;
  msg.msg_controllen = sizeof space;
  ssize_t got;
  do got = ::recvmsg(spawner_, &msg, MSG_CMSG_CLOEXEC);
  while (got < 0 && errno == EINTR);
  cmsghdr* c = got == ssize_t(sizeof pid) ? CMSG_FIRSTHDR(&msg) : nullptr;
  if (!c || c->cmsg_type != SCM_RIGHTS || pid <= 0) throw std::runtime_error("cannot start a verifier");
  Slot s;
  s.pid = pid;
  std::memcpy(&s.fd, CMSG_DATA(c), sizeof(int));
  return s;
}

void VerifyPool::retire(Slot& slot) {
  if (slot.pid > 0) ::kill(slot.pid, SIGKILL);
  if (slot.fd >= 0) ::close(slot.fd);
  slot = Slot{};
}

Verdict VerifyPool::verifyOnThread(std::string_view bytes) {
  Verdict out;
  bool done = false;
  std::condition_variable finished;
  std::unique_lock lock(mutex_);
  // The job refers to this call's locals, which holds because the call does not return before done
  // is set.
  jobs_.push_back([&] {
    const auto started = std::chrono::steady_clock::now();
    // This thread's time only: where the game's helper threads join in, the figure is low.
    const double cpu0 = cpuNow(CLOCK_THREAD_CPUTIME_ID);
    Verdict v;
    try {
      v = verifyHere(bytes, maxSeconds_);
      v.cpuSeconds = cpuNow(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    } catch (const std::exception& e) {
      v.kind = Verdict::Failed;
      v.why = e.what();
    }
    std::lock_guard l(mutex_);
    out = std::move(v);
    done = true;
    ++totals_.replays;
    totals_.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    totals_.cpuSeconds += out.cpuSeconds;
    // Notified under the lock: the waiter cannot wake, return and destroy finished while it is
    // still in use.
    finished.notify_one();
  });
  jobReady_.notify_one();
  finished.wait(lock, [&] { return done; });
  return out;
}

Verdict VerifyPool::verify(std::string_view bytes) {
  if (mode_ == Mode::Threads) return verifyOnThread(bytes);
  Verdict failed;
  failed.kind = Verdict::Failed;
  if (bytes.size() > kMostRunBytes) {
    failed.why = "the file is too big";
    return failed;
  }
  int index;
  {
    std::unique_lock lock(mutex_);
    // With no worker idle the request waits here. The clock below starts afterwards, so queueing
    // counts neither for the deadline nor in the totals.
    freed_.wait(lock, [&] { return !idle_.empty(); });
    index = idle_.back();
    idle_.pop_back();
  }
  Slot& slot = slots_[size_t(index)];
  const auto started = std::chrono::steady_clock::now();
  Verdict out = failed;
  bool healthy = false;
  // Later than the worker's own stops: with a limit of 10 seconds, the replay's cap comes at 10,
  // the alarm at 12 and this at 15.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(int64_t((maxSeconds_ + 5) * 1000));
  const uint32_t length = uint32_t(bytes.size());
  Reply r{};
  if (slot.fd >= 0 && writeAll(slot.fd, &length, sizeof length) &&
      writeAll(slot.fd, bytes.data(), bytes.size()) && readAll(slot.fd, &r, sizeof r, deadline) &&
      r.whyLength < 4096) {
    out.why.resize(r.whyLength);
    if (readAll(slot.fd, out.why.data(), r.whyLength, deadline)) {
      out.kind = r.kind <= Verdict::Failed ? Verdict::Kind(r.kind) : Verdict::Failed;
      out.score = r.score;
      out.stars = r.stars;
      out.level = r.level;
      out.frames = r.frames;
      out.seed = r.seed;
      out.cpuSeconds = r.cpuSeconds;
      healthy = true;
    }
  }
  if (!healthy) {
    // Stopped by its alarm, killed, or past the deadline: a fresh one takes its place.
    out = failed;
    out.kind = Verdict::OverBudget;
    out.why = "the replay did not finish within " + std::to_string(int(std::ceil(maxSeconds_))) + " s";
    // Replacing is also how an empty slot recovers: with no socket the run goes unsent, and spawn
    // is tried again.
    retire(slot);
    try {
      slot = spawn();
    } catch (const std::exception&) {
      // The slot stays empty; it answers every run it gets as not verified.
    }
  }
  {
    std::lock_guard lock(mutex_);
    // Returned even when the slot is empty, or waiting requests would run out of slots to wait
    // for.
    idle_.push_back(index);
    ++totals_.replays;
    totals_.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    totals_.cpuSeconds += out.cpuSeconds;
  }
  freed_.notify_one();
  return out;
}

VerifyPool::Totals VerifyPool::totals() const {
  std::lock_guard lock(mutex_);
  return totals_;
}

}  // namespace board
