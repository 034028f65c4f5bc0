// The desktop's sender against a real HTTP server on loopback: the call is handed over at once,
// the answer (status and body) comes back from a later poll, the run's bytes arrive unchanged,
// and a board that is not there is an answer of status 0 with the reason, not a wait.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "game/services/BoardTransport.h"

namespace {

// Answers every request with one fixed answer, and keeps what the last one asked.
class TinyServer {
 public:
  TinyServer(int status, std::string body) : status_(status), body_(std::move(body)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TinyServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string request() {
    std::lock_guard lock(mutex_);
    return request_;
  }

 private:
  void serve() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string in;
      char buf[4096];
      size_t want = std::string::npos;
      while (want == std::string::npos || in.size() < want) {
        const ssize_t got = ::read(c, buf, sizeof buf);
        if (got <= 0) break;
        in.append(buf, size_t(got));
        const size_t end = in.find("\r\n\r\n");
        if (end != std::string::npos && want == std::string::npos) {
          size_t length = 0;
          if (size_t at = in.find("Content-Length: "); at != std::string::npos && at < end)
            length = std::stoul(in.substr(at + 16));
          want = end + 4 + length;
        }
      }
      {
        std::lock_guard lock(mutex_);
        request_ = in;
      }
      const std::string out = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: " +
                              std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
      ::write(c, out.data(), out.size());
      ::close(c);
    }
  }

  int status_;
  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::string request_;
};

std::optional<BoardReply> waitFor(BoardTransport& t, BoardCall call) {
  std::optional<BoardReply> reply;
  t.send(std::move(call), [&](BoardReply r) { reply = std::move(r); });
  // The answer may already be in by the first poll on a quick machine; what must hold is that
  // only a poll, on the game's thread, hands it over.
  EXPECT_FALSE(reply) << "an answer is only handed over by a poll";
  for (int i = 0; i < 2000 && !reply; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    t.poll();
  }
  return reply;
}

TEST(BoardSender, PostsTheRunAndReadsTheAnswer) {
  TinyServer server(200, R"({"id":"abc","place":1})");
  auto sender = makeBoardTransport();
  const std::string run("\x01\x00\xffrun bytes\r\n\r\n", 16);
  BoardCall call{BoardCall::Method::Post, server.url("/board/api/runs?name=Ace"), run};
  std::optional<BoardReply> reply = waitFor(*sender, call);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, R"({"id":"abc","place":1})");
  const std::string seen = server.request();
  EXPECT_EQ(seen.rfind("POST /board/api/runs?name=Ace HTTP/1.1\r\n", 0), 0u) << seen;
  EXPECT_NE(seen.find("Content-Type: application/octet-stream"), std::string::npos);
  EXPECT_EQ(seen.substr(seen.find("\r\n\r\n") + 4), run) << "the body arrives byte for byte";
}

TEST(BoardSender, RefusalsAndAbsentBoardsAreAnswers) {
  {
    TinyServer server(422, R"({"error":"foreign run"})");
    auto sender = makeBoardTransport();
    std::optional<BoardReply> reply = waitFor(*sender, {BoardCall::Method::Get, server.url("/x"), ""});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 422);
    EXPECT_EQ(reply->body, R"({"error":"foreign run"})");
  }
  // A port nobody listens on: refused at once.
  int port = 0;
  {
    TinyServer gone(200, "");
    port = std::stoi(gone.url("").substr(17));
  }
  auto sender = makeBoardTransport();
  std::optional<BoardReply> reply = waitFor(
      *sender, {BoardCall::Method::Get, "http://127.0.0.1:" + std::to_string(port) + "/", ""});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0);
  EXPECT_FALSE(reply->failure.empty());
  // Only web addresses: nothing else is ever opened.
  reply = waitFor(*sender, {BoardCall::Method::Get, "file:///etc/passwd", ""});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0);
  EXPECT_TRUE(reply->body.empty());
}

}  // namespace
