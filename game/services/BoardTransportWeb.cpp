// The browser's sender: the page's fetch(), which never blocks the page. Calls are numbered; the
// answers wait on the page's side until the game's poll takes them, so no script calls into the
// game while it runs a frame.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <map>
#include <string>
#include <utility>

#include "game/services/BoardTransport.h"

namespace {

// Starts a fetch under a number and files its outcome in a table on the page, which FetchTransport
// reads back by that number. send() keeps the callback in pending_ under the same number; poll()
// asks for the status, then the sizes, then takes the bytes, which also removes the entry, and
// runs the callback. The order matters, since the size and take functions read an entry that
// exists only once the status is no longer -1.
EM_JS(void, js_board_send, (int id, int post, const char* url, const uint8_t* body, int size, int seconds), {
  var calls = globalThis['vantorelBoardCalls'] || (globalThis['vantorelBoardCalls'] = {});
  if (!globalThis['vantorelBoardOnline']) {
    // Set once per page, so later sends add no second listener.
    globalThis['vantorelBoardOnline'] = 1;
    globalThis['vantorelBoardCameOnline'] = 0;
    addEventListener('online', function () { globalThis['vantorelBoardCameOnline'] = 1; });
  }
  var options = {method: post ? 'POST' : 'GET', cache: 'no-store', credentials: 'omit'};
  if (post) {
    // slice copies the bytes out of the game's memory, as the call's body is gone once send()
    // returns.
    options.body = HEAPU8.slice(body, body + size);
    options.headers = {'Content-Type': 'application/octet-stream'};
  }
  var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
  if (controller) {
    options.signal = controller.signal;
    // Also covers the reading of the body; an abort after the answer is complete changes nothing.
    setTimeout(function () { controller.abort(); }, seconds * 1000);
  }
  fetch(UTF8ToString(url), options)
    .then(function (response) {
      // The entry is filed only when the whole body is in, so poll() never sees half an answer. A
      // 404 comes this way too, with its own status.
      return response.arrayBuffer().then(function (bytes) {
        calls[id] = {status: response.status, body: new Uint8Array(bytes), failure: ''};
      });
    })
    .catch(function (error) {
      calls[id] = {status: 0, body: new Uint8Array(0), failure: String(error && error.message || error)};
    });
});
// -1 while the call is under way; otherwise its status (0: no answer).
EM_JS(int, js_board_status, (int id), {
  var call = (globalThis['vantorelBoardCalls'] || {})[id];
  return call ? call.status : -1;
});
// The failure's size counts its closing zero: "Failed to fetch" gives 16, an empty text 1.
EM_JS(int, js_board_size, (int id, int which), {
  var call = globalThis['vantorelBoardCalls'][id];
  return which ? lengthBytesUTF8(call.failure) + 1 : call.body.length;
});
EM_JS(void, js_board_take, (int id, uint8_t* body, char* failure, int failureSize), {
  var call = globalThis['vantorelBoardCalls'][id];
  HEAPU8.set(call.body, body);
  stringToUTF8(call.failure, failure, failureSize);
  delete globalThis['vantorelBoardCalls'][id];
});
// Reading clears the flag, so several "online" events between two questions count as one.
EM_JS(int, js_board_came_online, (), {
  var came = globalThis['vantorelBoardCameOnline'] || 0;
  globalThis['vantorelBoardCameOnline'] = 0;
  return came;
});

class FetchTransport final : public BoardTransport {
 public:
  void send(BoardCall call, Done done) override {
    const int id = next_++;
    js_board_send(id, call.method == BoardCall::Method::Post, call.url.c_str(),
                  reinterpret_cast<const uint8_t*>(call.body.data()), int(call.body.size()),
                  kCallSeconds);
    // Storing the callback after the fetch has started is soon enough: the page's handlers cannot
    // run until this code returns to the browser.
    pending_.emplace(id, std::move(done));
  }

  void poll() override {
    for (auto it = pending_.begin(); it != pending_.end();) {
      const int status = js_board_status(it->first);
      if (status < 0) {
        ++it;
        continue;
      }
      BoardReply reply;
      reply.status = status;
      reply.body.resize(size_t(js_board_size(it->first, 0)));
      std::string failure(size_t(js_board_size(it->first, 1)), '\0');
      js_board_take(it->first, reinterpret_cast<uint8_t*>(reply.body.data()), failure.data(),
                    int(failure.size()));
      // The whole answer is copied first and cut here, since js_board_take writes the full body.
      if (reply.body.size() > kLongestAnswer) reply.body.resize(kLongestAnswer);
      reply.failure = failure.c_str();
      Done done = std::move(it->second);
      // Erased before the callback runs, so a callback that sends again finds the map consistent.
      // Its new entry leaves the iterator valid and stays under way for now.
      it = pending_.erase(it);
      if (done) done(std::move(reply));
    }
  }

  bool cameOnline() override { return js_board_came_online() != 0; }

 private:
  int next_ = 1;
  std::map<int, Done> pending_;
};

}  // namespace

std::unique_ptr<BoardTransport> makeBoardTransport() {
  return std::make_unique<FetchTransport>();
}
#endif
