// The desktop's sender: libcurl's easy interface on one thread of its own, so the game thread
// only queues calls and collects answers. Calls run one after another; the board is one server and
// the game makes a call every few seconds at most. Ending the game stops a call under way at once.
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "game/services/BoardTransport.h"

namespace {

// Moves a call through two lists guarded by one mutex: send() appends to calls_, loop() takes the
// front entry and has perform() turn it into a reply, and poll() empties finished_ and runs the
// callbacks on its caller's thread. The thread starts with the first send() and sleeps on wake_
// while nothing is queued. stopping_ ends both the loop and, through the progress callback, a
// transfer in progress. Callbacks not yet run when the object is destroyed are dropped.
class CurlTransport final : public BoardTransport {
 public:
  CurlTransport() {
    // Once per process, before any thread may use curl.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    ready_ = ready;
  }

  ~CurlTransport() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // Joined with the mutex released: loop() and stopping() both need it to see the flag, so
    // joining under the lock would hang.
    if (thread_.joinable()) thread_.join();
  }

  void send(BoardCall call, Done done) override {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    calls_.push_back({std::move(call), std::move(done)});
    wake_.notify_all();
  }

  void poll() override {
    // Swapped out so the callbacks run without the lock: one may call send() again without
    // deadlocking on this non-recursive mutex.
    std::vector<std::pair<Done, BoardReply>> finished;
    {
      std::lock_guard lock(mutex_);
      finished.swap(finished_);
    }
    for (auto& [done, reply] : finished)
      if (done) done(std::move(reply));
  }

 private:
  struct Pending {
    BoardCall call;
    Done done;
  };

  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !calls_.empty(); });
      // Tested before the queue is touched, so calls still waiting at shutdown are not sent.
      if (stopping_) return;
      Pending p = std::move(calls_.front());
      calls_.pop_front();
      // Released for the whole transfer, so send() and poll() never wait for the network and
      // stopping() can lock the mutex from this same thread.
      lock.unlock();
      BoardReply reply = perform(p.call);
      lock.lock();
      finished_.emplace_back(std::move(p.done), std::move(reply));
    }
  }

  // Returns the full n even when bytes are dropped, because libcurl takes a smaller count as a
  // write error and fails the call. With 262000 bytes held and 16384 arriving, 144 are appended
  // and 16384 returned.
  static size_t keep(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (out->size() < kLongestAnswer) out->append(data, std::min(n, kLongestAnswer - out->size()));
    return n;
  }
  static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlTransport*>(user)->stopping() ? 1 : 0;
  }
  bool stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  // On the sender's thread.
  BoardReply perform(const BoardCall& call) {
    BoardReply reply;
    if (!ready_) {
      reply.failure = "libcurl could not start";
      return reply;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
      reply.failure = "libcurl could not start";
      return reply;
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM in a game's threads
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(kCallSeconds));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlTransport::keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    // libcurl calls the progress function only with this at 0; a non-zero return from it aborts
    // the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlTransport::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "vantorel");
    if (call.method == BoardCall::Method::Post) {
      headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
      // A small body goes at once, without asking the server first.
      headers = curl_slist_append(headers, "Expect:");
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      // libcurl keeps this pointer without copying, so the body must outlive the transfer. The
      // explicit size lets zero bytes through.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(call.body.size()));
    }
    const CURLcode r = curl_easy_perform(curl);
    // An HTTP error also lands here: a 404 gives status 404 and its body.
    if (r == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      reply.status = int(status);
    } else {
      // Part of a body may have arrived before the failure.
      reply.body.clear();
      reply.failure = error[0] ? error : curl_easy_strerror(r);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
  }

  bool ready_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  bool stopping_ = false;
  std::deque<Pending> calls_;
  std::vector<std::pair<Done, BoardReply>> finished_;
};

}  // namespace

std::unique_ptr<BoardTransport> makeBoardTransport() {
  return std::make_unique<CurlTransport>();
}
#endif
