// The board's client: runs wait in a queue on the player's own disk until the board answers for
// them, each is sent once, a run the board refuses for good is dropped and every other failure
// keeps it; the name and the address are checked before anything goes out; the panel's board
// and the player's own place come from the board's answers.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "eng/log.h"
#include "eng/services.h"
#include "eng/storage/files.h"
#include "eng/storage/preferences.h"
#include "game/replay/DailySeed.h"
#include "game/replay/RunStore.h"
#include "game/services/BoardClient.h"
#include "game/services/BoardJson.h"
#include "game/services/BoardQueue.h"
#include "support/private_folders.h"

namespace {

test_support::PrivateFolders folders;

constexpr int64_t kNoon = 1799064000;  // 2027-01-04 12:00 UTC

// Keeps each call until the test answers it; answers reach the client at its next poll.
class FakeBoard final : public BoardTransport {
 public:
  struct Call {
    BoardCall call;
    Done done;
  };
  void send(BoardCall call, Done done) override { calls.push_back({std::move(call), std::move(done)}); }
  void poll() override {
    while (!answers.empty()) {
      auto [done, reply] = std::move(answers.front());
      answers.pop_front();
      done(std::move(reply));
    }
  }
  // Answers the oldest call still open of that method.
  void answer(BoardCall::Method method, int status, std::string body = {}) {
    for (auto it = calls.begin(); it != calls.end(); ++it) {
      if (it->call.method != method) continue;
      answers.emplace_back(std::move(it->done), BoardReply{status, std::move(body), status ? "" : "Could not connect"});
      calls.erase(it);
      return;
    }
    ADD_FAILURE() << "no call open to answer";
  }
  int open(BoardCall::Method method) const {
    int n = 0;
    for (const Call& c : calls) n += c.call.method == method;
    return n;
  }
  const BoardCall* lastPost() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->call.method == BoardCall::Method::Post) return &it->call;
    return nullptr;
  }

  std::deque<Call> calls;
  std::deque<std::pair<Done, BoardReply>> answers;
};

constexpr auto Post = BoardCall::Method::Post;
constexpr auto Get = BoardCall::Method::Get;

RunRecord runScoring(int32_t score, uint64_t seed = 77) {
  RunRecord r;
  r.contentId = RunStore::contentId();
  r.seed = seed;
  r.score = score;
  r.frames = 600;
  return r;
}

std::string accepted(const std::string& id, int place, const std::string& board = "all-time") {
  return R"({"id":")" + id + R"(","score":10,"stars":1,"level":0,"place":)" +
         std::to_string(place) + R"(,"board":")" + board + R"(","duplicate":false})";
}

struct Board : ::testing::Test {
  std::string queuePath = RunStore::pathOf(BoardQueue::kFileName);
  FakeBoard* fake = nullptr;
  std::unique_ptr<BoardClient> client;
  int64_t now = kNoon;

  Board() {
    eng::setLogToStderr(false);
    eng::WallClock::set([this] { return now; });
    std::filesystem::remove(queuePath);
    auto& prefs = eng::storage::Preferences::shared();
    for (const char* k : {"boardName", "boardDay", "boardDayPlace", "boardDayScore", "boardDayId"})
      prefs.deleteKey(k);
    BoardClient::setPlayerName("Ace");
    start();
  }
  ~Board() override {
    client.reset();
    eng::Services::reset();
  }
  // A game starting (again) on the same data folder.
  void start(std::string address = "http://127.0.0.1:9/") {
    client.reset();
    auto t = std::make_unique<FakeBoard>();
    fake = t.get();
    client = std::make_unique<BoardClient>(address, std::move(t), queuePath);
  }
  BoardQueue onDisk() const { return BoardQueue(queuePath); }
};

TEST_F(Board, ARunIsSentOnceAndLeavesTheQueueWhenTaken) {
  for (int i = 0; i < 5; ++i) client->poll();
  EXPECT_TRUE(fake->calls.empty()) << "nothing goes out before there is something to send or show";
  client->submit(runScoring(120));
  ASSERT_EQ(onDisk().entries().size(), 1u) << "kept on disk before anything is sent";
  client->poll();
  ASSERT_EQ(fake->open(Post), 1);
  const BoardCall& call = *fake->lastPost();
  EXPECT_EQ(call.url, "http://127.0.0.1:9/board/api/runs?name=Ace");
  EXPECT_EQ(call.body, encodeRun(runScoring(120)));
  // While the call is under way nothing more goes, however many frames pass.
  for (int i = 0; i < 5; ++i) client->poll();
  EXPECT_EQ(fake->open(Post), 1);

  fake->answer(Post, 200, accepted("r1", 4));
  client->poll();
  EXPECT_EQ(client->waiting(), 0u);
  EXPECT_TRUE(onDisk().empty());
  now += 3600;
  for (int i = 0; i < 5; ++i) client->poll();
  start();
  client->poll();
  EXPECT_EQ(fake->open(Post), 0) << "a taken run is never sent again, after a restart either";
}

TEST_F(Board, RunsWaitAcrossRestartsAndNetworkFailures) {
  client->submit(runScoring(1));
  client->submit(runScoring(2));
  client->submit(runScoring(1));  // the same run again waits once
  EXPECT_EQ(client->waiting(), 2u);
  client->poll();
  fake->answer(Post, 0);  // offline
  client->poll();
  EXPECT_EQ(client->status(), BoardClient::Status::Unreachable);
  EXPECT_EQ(client->waiting(), 2u);
  client->poll();
  EXPECT_EQ(fake->open(Post), 0) << "no second try before the wait is over";

  // The game is closed, offline, and started again later: both runs are still there.
  start();
  EXPECT_EQ(onDisk().entries().size(), 2u);
  client->poll();
  ASSERT_EQ(fake->open(Post), 1);
  EXPECT_EQ(fake->lastPost()->body, encodeRun(runScoring(1))) << "oldest first";
  fake->answer(Post, 0);
  client->poll();

  // The wait doubles with each failure, and ends at once when the device comes back online
  // (here, the board panel opening).
  now += BoardClient::kFirstWait;
  client->poll();
  ASSERT_EQ(fake->open(Post), 1);
  fake->answer(Post, 0);
  client->poll();
  now += BoardClient::kFirstWait;
  client->poll();
  EXPECT_EQ(fake->open(Post), 0);
  now += BoardClient::kFirstWait;
  client->poll();
  ASSERT_EQ(fake->open(Post), 1);
  fake->answer(Post, 503);
  client->poll();
  client->refresh();
  client->poll();
  ASSERT_EQ(fake->open(Post), 1);
  fake->answer(Post, 200, accepted("a", 1));
  client->poll();
  client->poll();
  ASSERT_EQ(fake->open(Post), 1);
  EXPECT_EQ(fake->lastPost()->body, encodeRun(runScoring(2)));
  fake->answer(Post, 200, accepted("b", 2));
  client->poll();
  EXPECT_TRUE(onDisk().empty());
  EXPECT_EQ(client->status(), BoardClient::Status::Ready);
}

TEST_F(Board, OnlyADefinitiveRefusalDropsARun) {
  struct Case {
    int status;
    std::string body;
    bool dropped;
  };
  const Case cases[] = {
      {422, R"({"error":"the run does not verify"})", true},
      {400, R"({"error":"bad name"})", true},
      {413, "", true},
      {429, "", false},
      {404, "Not found", false},
      {500, "", false},
      {0, "", false},
      // Something answers 200 that is no board (a captive portal, a plain web server).
      {200, "<html>hello</html>", false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(queuePath);
    start();
    client->submit(runScoring(5));
    client->poll();
    eng::LogCapture logs;
    fake->answer(Post, c.status, c.body);
    client->poll();
    EXPECT_EQ(onDisk().empty(), c.dropped) << c.status << " " << c.body;
    if (c.status == 422) {
      EXPECT_EQ(logs.countContaining("the run does not verify"), 1);
    }
  }
}

TEST_F(Board, NothingGoesWithoutANameOrABoard) {
  eng::storage::Preferences::shared().deleteKey("boardName");
  client->submit(runScoring(9, *dailySeed("2027-01-04")));
  EXPECT_EQ(client->waiting(), 0u);
  EXPECT_EQ(client->statusLine(), "Choose a name to send your runs");

  BoardClient::setPlayerName("Ace");
  start("");
  client->submit(runScoring(9));
  EXPECT_EQ(client->waiting(), 0u);
  EXPECT_EQ(client->status(), BoardClient::Status::NoBoard);
  EXPECT_EQ(client->statusLine(), "No board is set: runs stay on this device");
  EXPECT_TRUE(fake->calls.empty());

  start("ftp://example.org/");
  EXPECT_EQ(client->status(), BoardClient::Status::NoBoard);
}

TEST_F(Board, TodaysBoardAndTheOwnPlace) {
  const std::string today = "2027-01-04";
  client->submit(runScoring(300, *dailySeed(today)));
  client->poll();
  fake->answer(Post, 200, accepted("mine", 12, "daily-" + today));
  client->poll();
  ASSERT_TRUE(client->ownPlace());
  EXPECT_EQ(client->ownPlace()->place, 12);
  // An accepted daily run asks for the day's board again.
  ASSERT_EQ(fake->open(Get), 1);
  EXPECT_EQ(fake->calls.front().call.url,
            "http://127.0.0.1:9/board/api/boards/daily/" + today + "?limit=100");
  fake->answer(Get, 200, R"({"entries":[
      {"place":1,"name":"Zed","score":900,"stars":3,"level":4,"id":"z","date":"2027-01-04"},
      {"place":2,"name":"Ace","score":300,"stars":1,"level":2,"id":"mine","date":"2027-01-04"},
      {"place":3,"name":"Bee","score":200,"stars":1,"level":2,"id":31,"date":"2027-01-04"}]})");
  client->poll();
  ASSERT_EQ(client->today().size(), 3u);
  EXPECT_EQ(client->today()[2].id, "31") << "an id the board writes as a number";
  EXPECT_EQ(client->today()[0].name, "Zed");
  EXPECT_EQ(client->today()[1].score, 300);
  EXPECT_EQ(client->ownPlace()->place, 2) << "the board's own list says where the run stands now";
  EXPECT_EQ(client->ownPlace()->seen, BoardClient::Place::Seen::Now);

  // Pushed out of a full list of a hundred: below all of them. Out of a short list (the board
  // lost it, or lists fewer): as it was when sent.
  std::vector<BoardClient::Entry> hundred;
  for (int i = 1; i <= BoardClient::kAskedEntries; ++i)
    hundred.push_back({i, "N" + std::to_string(i), 1000 - i, 0, 0, "x" + std::to_string(i), today});
  client->showBoard(today, hundred);
  EXPECT_EQ(client->ownPlace()->seen, BoardClient::Place::Seen::Below);
  EXPECT_EQ(client->ownPlace()->place, 100);
  hundred.resize(20);
  client->showBoard(today, hundred);
  EXPECT_EQ(client->ownPlace()->seen, BoardClient::Place::Seen::WhenSent);
  EXPECT_EQ(client->ownPlace()->place, 12);

  // A worse place later the same day does not replace the best; the next day starts afresh.
  client->keepPlace({today, 40, 10, "other"});
  EXPECT_EQ(client->ownPlace()->id, "mine");
  now += 86400;
  EXPECT_FALSE(client->ownPlace());

  // A board that takes no limit is asked for its own top entries instead.
  client->refresh();
  client->poll();
  fake->answer(Get, 400, R"({"error":"limit is 1 to 50"})");
  client->poll();
  ASSERT_EQ(fake->open(Get), 1);
  EXPECT_EQ(fake->calls.front().call.url,
            "http://127.0.0.1:9/board/api/boards/daily/" + BoardClient::todayDate());
  fake->answer(Get, 200, R"({"entries":[]})");
  client->poll();
  EXPECT_EQ(client->status(), BoardClient::Status::Ready);

  // A board that cannot be asked says so, and shows what it showed before.
  client->refresh();
  client->poll();
  fake->answer(Get, 0);
  client->poll();
  EXPECT_EQ(client->status(), BoardClient::Status::Unreachable);
  EXPECT_EQ(client->statusLine(), "The board cannot be reached");
}

// The panel opened while a run was on its way asks for the list first; that list may come back
// without the run, so the run's acceptance asks for it again once it is in.
TEST_F(Board, AListAskedForBeforeTheRunWasTakenIsAskedForAgain) {
  const std::string today = "2027-01-04";
  client->refresh();
  client->submit(runScoring(300, *dailySeed(today)));
  client->poll();
  ASSERT_EQ(fake->open(Get), 1);
  fake->answer(Post, 200, accepted("mine", 1, "daily-" + today));
  client->poll();
  EXPECT_EQ(fake->open(Get), 1) << "one list at a time";
  fake->answer(Get, 200, R"({"entries":[]})");
  client->poll();
  ASSERT_EQ(fake->open(Get), 1) << "the list that came back before the run was in is asked for again";
  fake->answer(Get, 200, R"({"entries":[
      {"place":1,"name":"Ace","score":300,"stars":1,"level":2,"id":"mine","date":"2027-01-04"}]})");
  client->poll();
  ASSERT_TRUE(client->ownPlace());
  EXPECT_EQ(client->ownPlace()->seen, BoardClient::Place::Seen::Now);
  EXPECT_EQ(fake->open(Get), 0);
}

TEST(BoardAddress, NamesAndAddresses) {
  const std::pair<const char*, const char*> addresses[] = {
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/board"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/board"},
      {"https://example.org/board/", "https://example.org/board"},
      {"HTTPS://example.org/games/board", "HTTPS://example.org/games/board"},
      {"http://board/", "http://board/board"},
      {"ftp://example.org/", nullptr},
      {"example.org", nullptr},
      {"http:///board", nullptr},
      {"http://exa mple.org/", nullptr},
      {"http://example.org/?q=1", nullptr},
      {"", nullptr},
  };
  for (auto [given, root] : addresses) {
    const auto got = BoardClient::boardAddress(given);
    if (root) {
      EXPECT_EQ(got, std::string(root)) << given;
    } else {
      EXPECT_FALSE(got) << given;
    }
  }
  for (const char* good : {"A", "Ace Pilot", "x_y-z.9", "ABCDEFGHIJKLMNOP"})
    EXPECT_TRUE(BoardClient::validName(good)) << good;
  for (const char* bad : {"", " Ace", "Ace ", "ABCDEFGHIJKLMNOPQ", "a/b", "<b>", "Ace\n", "é"})
    EXPECT_FALSE(BoardClient::validName(bad)) << bad;
}

TEST(BoardQueueFile, DamageKeepsWhatCameBeforeIt) {
  const std::string path = folders.data() + "/queue-damage.bin";
  std::filesystem::create_directories(folders.data());
  {
    BoardQueue q(path);
    q.add("Ace", "first run");
    q.add("Bee", std::string("second\nrun\0with bytes", 21));
    q.add("Cee", "third run");
  }
  std::string bytes = eng::storage::readFile(path).bytes;
  EXPECT_EQ(BoardQueue(path).entries().size(), 3u);
  EXPECT_EQ(BoardQueue(path).entries()[1].run, std::string("second\nrun\0with bytes", 21));
  // The third entry's bytes changed on disk.
  bytes[bytes.size() - 3] ^= 1;
  ASSERT_TRUE(eng::storage::writeFileAtomic(path, bytes).ok());
  eng::LogCapture logs;
  BoardQueue damaged(path);
  EXPECT_EQ(damaged.entries().size(), 2u);
  EXPECT_EQ(logs.countContaining("were damaged; 2 kept"), 1);
  bool found = false;
  for (const auto& f : std::filesystem::directory_iterator(folders.data()))
    found |= f.path().filename().string().rfind("queue-damage.bin.damaged-", 0) == 0;
  EXPECT_TRUE(found) << "the damaged file is kept aside";
  EXPECT_EQ(BoardQueue(path).entries().size(), 2u) << "and the queue written again without it";

  for (const char* junk : {"not a queue", "vantorel board queue 1\nzz 1 1\nab\n",
                           "vantorel board queue 1\n0000000000000000 3 999\nAce"}) {
    bool bad = false;
    EXPECT_TRUE(BoardQueue::decode(junk, bad).empty());
    EXPECT_TRUE(bad) << junk;
  }
}

TEST(BoardAnswers, JsonIsReadWholeOrNotAtAll) {
  auto doc = BoardJson::parse(R"( {"a":[1,2.5,-3e2],"s":"\u00e9\"\ud83d\ude00","t":true,"n":null} )");
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["a"].items().size(), 3u);
  EXPECT_EQ((*doc)["a"].items()[2].whole(), -300);
  EXPECT_EQ((*doc)["a"].items()[1].whole(7), 7) << "not a whole number";
  EXPECT_EQ((*doc)["s"].text(), "\xC3\xA9\"\xF0\x9F\x98\x80");
  EXPECT_TRUE((*doc)["t"].flag());
  EXPECT_TRUE((*doc)["missing"].isNull());
  for (const char* bad : {"", "{", "{\"a\":1,}", "[1 2]", "{\"a\":1} x", "\"\\ud800\"", "01x",
                          "{\"a\":\"\n\"}", "nul", "[1e400]"})
    EXPECT_FALSE(BoardJson::parse(bad)) << bad;
  EXPECT_FALSE(BoardJson::parse(std::string(100, '[') + std::string(100, ']'))) << "too deep";
}

}  // namespace
