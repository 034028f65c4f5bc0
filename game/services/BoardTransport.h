#pragma once
// How the game reaches the board over HTTP without a frame ever waiting for the network: a call
// is handed over at once and its answer comes back from a later poll(), on the game thread.
//
// Desktop: libcurl on a thread of the sender's own. Browser: the page's fetch(). Tests hand in
// their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct BoardCall {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::string body;  // sent as application/octet-stream with a POST
};

struct BoardReply {
  int status = 0;       // the HTTP status; 0 when no answer came (offline, refused, timed out)
  std::string body;     // the answer's bytes, cut at kLongestAnswer
  std::string failure;  // with status 0: what went wrong, in one line
};

class BoardTransport {
 public:
  using Done = std::function<void(BoardReply)>;
  // No answer of the board is longer; anything past it is not kept.
  static constexpr size_t kLongestAnswer = 256 * 1024;
  // A call that has not finished by then counts as unanswered.
  static constexpr int kCallSeconds = 15;

  virtual ~BoardTransport() = default;
  // Starts the call; `done` runs from a later poll(), never inside send().
  virtual void send(BoardCall call, Done done) = 0;
  // Runs the `done` of each call that has finished since the last poll.
  virtual void poll() = 0;
  // The device has come back online since the last time this was asked (the browser's "online"
  // event); elsewhere never.
  virtual bool cameOnline() { return false; }
};

// This platform's sender: libcurl on the desktop, fetch() in the browser.
std::unique_ptr<BoardTransport> makeBoardTransport();
