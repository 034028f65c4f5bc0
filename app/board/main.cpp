// vantorel-board: the board server. It replays every run it is sent and ranks what the replay
// gives; see docs/board.md.
#include <httplib.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "board/Board.h"
#include "board/Store.h"
#include "board/VerifyPool.h"
#include "eng/log.h"
#include "eng/storage/folders.h"

int main(int argc, char** argv) {
  CLI::App cli{"Vantorel's board: verifies submitted runs by replaying them and ranks them."};
  int port = 8091;
  std::string host = "127.0.0.1";
  std::string database;
  int workers = int(std::max(1u, std::thread::hardware_concurrency()));
  int httpThreads = 64;
  double verifySeconds = 30;
  board::BoardOptions options;
  cli.add_option("--port", port, "port to listen on; 0 picks a free one")->capture_default_str()
      ->check(CLI::Range(0, 65535));
  cli.add_option("--host", host, "address to listen on")->capture_default_str();
  cli.add_option("--database", database,
                 "postgresql://... for PostgreSQL, or a SQLite file (default: board.sqlite in the "
                 "data folder)");
  cli.add_option("--workers", workers, "runs replayed at once, each in a process of its own")
      ->capture_default_str()->check(CLI::Range(1, 256));
  cli.add_option("--http-threads", httpThreads, "requests served at once")->capture_default_str()
      ->check(CLI::Range(1, 1024));
  cli.add_option("--verify-seconds", verifySeconds, "wall time a replay may take")
      ->capture_default_str()->check(CLI::Range(0.1, 600.0));
  cli.add_option("--rate", options.submissionsPerMinute,
                 "submissions per minute from one address (0: no limit)")
      ->capture_default_str()->check(CLI::Range(0, 1000000));
  cli.add_option("--max-body", options.maxBodyBytes, "largest run file taken, in bytes")
      ->capture_default_str()->check(CLI::Range(size_t(64), size_t(64) << 20));
  cli.add_option("--origin", options.allowedOrigin,
                 "a site on another origin allowed to call the board from a browser "
                 "(e.g. https://play.example.org); by default only the board's own origin");
  cli.add_flag("--trust-proxy", options.trustForwardedFor,
               "take the player's address from X-Forwarded-For (behind a proxy on this machine)");
  bool replayThreads = false;
  cli.add_flag("--replay-threads", replayThreads,
               "replay on threads of this process instead of worker processes (lighter; a replay "
               "stuck inside a frame cannot be stopped)");
  CLI11_PARSE(cli, argc, argv);

  // SIGINT and SIGTERM stop the server between requests: a thread of its own waits for them, and
  // every other thread (and worker) has them blocked from the start.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  // The game's own log lines (a replay's pickups and game over) are not the server's.
  eng::setLogToStderr(false);

  // The replays get a data folder of their own: they write nothing, and read no player's files.
  const std::string dataDir = eng::storage::dataDirectory();
  std::error_code ec;
  std::filesystem::create_directories(dataDir + "/board-replays", ec);
  // Before any thread: the worker processes are copies of this one as it is now.
  ::setenv("VANTOREL_DATA_DIR", (dataDir + "/board-replays").c_str(), 1);
  std::unique_ptr<board::VerifyPool> pool;
  try {
    pool = std::make_unique<board::VerifyPool>(
        workers, verifySeconds,
        replayThreads ? board::VerifyPool::Mode::Threads : board::VerifyPool::Mode::Processes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantorel-board: %s\n", e.what());
    return 1;
  }
  // The server's own files are found through dataDir from here on; replays on threads of this
  // process keep reading the replays' folder.
  if (!replayThreads) ::setenv("VANTOREL_DATA_DIR", dataDir.c_str(), 1);

  std::unique_ptr<board::Store> store;
  try {
    store = board::openStore(database.empty() ? dataDir + "/board.sqlite" : database);
    store->migrate();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantorel-board: %s\n", e.what());
    return 1;
  }


  httplib::Server server;
  server.new_task_queue = [httpThreads] { return new httplib::ThreadPool(size_t(httpThreads)); };
  server.set_read_timeout(10, 0);
  server.set_write_timeout(10, 0);
  board::Board api(*store, [&](std::string_view bytes) { return pool->verify(bytes); }, options);
  api.install(server);

  const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "vantorel-board: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::printf("Board serving on http://%s:%d/\n", host.c_str(), bound);
  std::printf("Database: %s; %d replay workers\n", store->describe().c_str(), pool->workers());
  std::fflush(stdout);

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
  });
  stopper.detach();
  const bool ok = server.listen_after_bind();
  const auto totals = pool->totals();
  std::fprintf(stderr,
               "vantorel-board: stopped; %llu runs replayed in %.3f s of worker time, %.3f s of processor time\n",
               static_cast<unsigned long long>(totals.replays), totals.seconds, totals.cpuSeconds);
  return ok ? 0 : 1;
}
