// Opens web addresses with a program such as xdg-open, started with its arguments (no shell ever
// sees the address).
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "eng/log.h"
#include "eng/platform_services.h"

extern char** environ;

namespace eng {
namespace {

class SpawnUrlOpener final : public UrlOpener {
 public:
  explicit SpawnUrlOpener(std::string program) : program_(std::move(program)) {}
  // An opener still running at the end gets a moment to finish, so its failure is still heard; one
  // that keeps running (a browser started in the foreground) is left to itself. Nobody is left to
  // tell the player by then: the failure is a log line only.
  ~SpawnUrlOpener() override {
    for (auto& c : children_) c.failedLater = nullptr;
    for (int i = 0; i < 100 && !children_.empty(); ++i) {
      poll();
      if (!children_.empty()) usleep(10'000);
    }
  }

  bool open(std::string_view url, LateFailure failedLater) override {
    poll();
    // Anything but a web page or a file (a program's own scheme, a command line option) is refused.
    if (!isOpenableAddress(url)) {
      logError("Refused to open an address that is not an http, https or file one: \"" +
               std::string(url) + "\"");
      return false;
    }
    const std::string address(url);
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(address.c_str()),
                            nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) {
      logError("Could not start " + program_ + ": " + std::strerror(r));
      return false;
    }
    children_.push_back({pid, std::move(failedLater)});
    return true;
  }

  // The opener usually hands the address to a browser and exits; its status is read here, once a
  // frame, so no child is left a zombie for long, no frame waits for a browser, and a failure
  // still reaches whoever asked.
  void poll() override {
    std::vector<LateFailure> failed;
    std::erase_if(children_, [&](Child& c) {
      int status = 0;
      const pid_t done = waitpid(c.pid, &status, WNOHANG);
      if (done == 0) return false;
      if (done == c.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        logError(program_ + " could not open the address (status " +
                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
        if (c.failedLater) failed.push_back(std::move(c.failedLater));
      }
      return true;
    });
    // After the list is settled: a report may open another address.
    for (auto& f : failed) f();
  }

 private:
  struct Child {
    pid_t pid;
    LateFailure failedLater;
  };
  std::string program_;
  std::vector<Child> children_;
};

}  // namespace

std::shared_ptr<UrlOpener> makeSpawnUrlOpener(std::string program) {
  return std::make_shared<SpawnUrlOpener>(std::move(program));
}

}  // namespace eng
#endif
