#pragma once
// The game's side of the board: sends each run played to its end, when the player has chosen a
// name and a board address is set; keeps the runs that cannot go yet in a BoardQueue, and sends
// them, oldest first and one at a time, once the board answers; fetches today's board for the
// board panel when it opens (never before: a game that nobody asks for the board stays off the
// network), and remembers the player's own place on it.
//
// Everything here runs on the game thread: the transport does the waiting elsewhere and hands the
// answers back at poll(), once a frame. An entry leaves the queue only when the board has taken
// the run (200) or refused it for good (400, 413, 422); any other answer, or none, keeps it and
// tries again later, waiting longer each time, up to five minutes (at once when the device
// comes back online or the board panel opens). A run the board already holds is answered as a
// duplicate and never ranked twice, so a run sent again after a lost answer does no harm.
//
// Preferences: "boardName" (the player's name), "boardAddress" (the desktop's board),
// "boardDay", "boardDayPlace", "boardDayScore", "boardDayId" (the best place on the day's board).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eng/engine.h"
#include "game/replay/RunFile.h"
#include "game/services/BoardQueue.h"
#include "game/services/BoardTransport.h"

class BoardClient final : public eng::System {
 public:
  static constexpr size_t kLongestName = 16;
  static constexpr int kTopEntries = 10;
  // The entries asked for: the panel shows the top ten, and finds the player's own run further
  // down as well.
  static constexpr int kAskedEntries = 100;
  static constexpr int64_t kFirstWait = 2, kLongestWait = 300;  // seconds between tries

  struct Entry {
    int place = 0;
    std::string name;
    int score = 0, stars = 0, level = 0;
    std::string id, date;
  };
  struct Place {
    std::string date;  // the day's board, "YYYY-MM-DD"
    int place = 0;
    int score = 0;
    std::string id;
    enum class Seen {
      WhenSent,  // as the board answered the run (others may have passed it since)
      Now,       // from the day's board as last fetched
      Below,     // not among the entries fetched: further down than `place`
    };
    Seen seen = Seen::WhenSent;
  };
  enum class Status {
    NoBoard,      // no address set
    Unknown,      // not heard from yet
    Ready,        // answered last time
    Unreachable,  // did not answer, or is no board
  };

  // `address`: the board's address as given (empty for none; see boardAddress). The queue is
  // kept at queuePath.
  BoardClient(std::string address, std::unique_ptr<BoardTransport> transport,
              std::string queuePath);
  ~BoardClient() override;
  static BoardClient* current();

  // The address of the board's API root for what the player gave: the given address with
  // "/board" added unless it ends so ("http://127.0.0.1:8080/" and "http://127.0.0.1:8080/board/"
  // both give "http://127.0.0.1:8080/board"). Nothing for an address that is not http or https.
  static std::optional<std::string> boardAddress(std::string_view given);
  // 1 to 16 letters, digits, spaces, '-', '_' or '.', with no space at either end.
  static bool validName(std::string_view name);
  static std::string playerName();
  // False (nothing stored) for a name that is not valid.
  static bool setPlayerName(std::string_view name);
  static std::string todayDate();
  // The desktop's board address, kept in the preferences; empty forgets it.
  static std::string rememberedAddress();
  static void rememberAddress(std::string_view address);

  void onInput(eng::Engine&) override { poll(); }
  // Collects answers and sends what is due.
  void poll();
  // A run played to its end: queued for the board when a name and an address are set.
  void submit(const RunRecord& run);
  // The board panel is open: today's board again, and the queue tried at once.
  void refresh();
  // Polls (sleeping between) until the queue is empty, a call went unanswered or `seconds` have
  // passed; for a headless run that ends right after its battle. True when the queue is empty.
  bool flush(double seconds);

  Status status() const;
  // One line for the player on where their runs go.
  std::string statusLine() const;
  // Today's board as last fetched, best first (up to kAskedEntries).
  const std::vector<Entry>& today() const { return today_; }
  const std::string& todayShown() const { return todayShown_; }
  // The player's best place on today's board: from the board's own list when it is there,
  // otherwise as the board answered the run.
  std::optional<Place> ownPlace() const;
  size_t waiting() const { return queue_.entries().size(); }
  bool hasAddress() const { return !root_.empty(); }
  // Changes whenever something the panel shows may have changed.
  uint64_t version() const { return version_; }

  // As if the board had answered with this list (tests, the layout check).
  void showBoard(std::string date, std::vector<Entry> entries);
  // A place the board answered for a run: kept when it is the first or the best of its day.
  void keepPlace(const Place& p);

 private:
  void sendNext();
  void fetchToday();
  void answered(const std::string& id, const BoardReply& reply);
  void boardAnswered(const std::string& date, const BoardReply& reply);
  void unanswered(const std::string& why);
  void changed() { ++version_; }

  std::string root_;  // the API root, without a trailing slash; empty for none
  std::unique_ptr<BoardTransport> transport_;
  BoardQueue queue_;
  Status status_ = Status::Unknown;
  bool sending_ = false, fetching_ = false;
  bool fetchAgain_ = false;  // asked for while a list was on its way
  int64_t nextTry_ = 0;  // WallClock seconds
  int64_t wait_ = kFirstWait;
  bool lastUnanswered_ = false;
  bool limitRefused_ = false;  // the board would not give more than its own number of entries
  bool saidUnreachable_ = false;
  std::vector<Entry> today_;
  std::string todayShown_;
  uint64_t version_ = 1;
};
