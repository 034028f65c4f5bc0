#include "game/replay/RunFile.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'V', 'R', 'U', 'N'};
constexpr uint32_t kMostFrames = RunRecord::kMostFrames;
constexpr int kStickLevels = 16;  // PlaneInput::kStickLevels
// PlaneInput's bits: left, right, control held, fire, and (written in format 1 too, though its
// reader refused it) a gamepad steering.
constexpr int32_t kInputBits = 31;
// The time scales the game sets: pause and play.
constexpr uint32_t kPauseBits = 0x00000000u, kPlayBits = 0x3f800000u;
// The engine's fixed step, as the double its clock adds (Time::kFixedDeltaTime).
constexpr double kFixedStep = double(0.02f);
// About three years of seconds: no session lasts so long, and there a double still tells
// nanoseconds apart, so every wait and step of a battle comes out as in a fresh game.
constexpr double kLatestClock = 1e8;

class Writer {
 public:
  void byte(uint8_t b) { out_.push_back(char(b)); }
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
  void varint(uint64_t v) {
    while (v >= 0x80) {
      byte(uint8_t(v | 0x80));
      v >>= 7;
    }
    byte(uint8_t(v));
  }
  // Folds the sign into the lowest bit so small negatives stay short: -1 becomes 1, 1 becomes 2
  // and -16 becomes 31. A plain cast would make every negative ten bytes long.
  void signedVarint(int64_t v) { varint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
  // Lowest byte first by shifting, so the file is the same whatever the machine's byte order.
  void fixed(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) byte(uint8_t(v >> (8 * i)));
  }
  void real(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    fixed(bits, 8);
  }
  std::string& str() { return out_; }

 private:
  std::string out_;
};

// Reads what Writer wrote; any read past the end marks it cut and gives zeros.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool cut() const { return cut_; }
  bool bad() const { return bad_; }
  bool atEnd() const { return pos_ == in_.size(); }
  uint8_t byte() {
    if (pos_ >= in_.size()) {
      cut_ = true;
      return 0;
    }
    return uint8_t(in_[pos_++]);
  }
  // A number cut in the middle ends at the zero byte() gives and returns what it had so far, so
  // callers check cut() and bad() before using any value. Ten bytes is the longest accepted.
  uint64_t varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = byte();
      v |= uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
      if (cut_) return 0;
    }
    bad_ = true;  // longer than any 64-bit number
    return 0;
  }
  int64_t signedVarint() {
    // Undoes the folding in Writer: 31 gives 15 ^ -1, which is -16.
    const uint64_t u = varint();
    return int64_t(u >> 1) ^ -int64_t(u & 1);
  }
  uint64_t fixed(int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(byte()) << (8 * i);
    return v;
  }
  double real() {
    const uint64_t bits = fixed(8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }

 private:
  std::string_view in_;
  size_t pos_ = 0;
  bool cut_ = false, bad_ = false;
};

RunReadResult refuse(RunRefusal r, std::string why) {
  RunReadResult out;
  out.refusal = r;
  out.why = std::move(why);
  return out;
}

// NaN differs from itself, and infinity minus infinity is NaN, so both fail here.
bool finite(double d) {
  return d == d && d - d == 0;
}

// The engine's clock as a battle can start from it: game time runs behind real time (it stops
// in pauses and never runs faster), the physics steps have followed game time to within the
// fraction of a step still owed, and that fraction is less than a step.
bool aBattleStart(const RunRecord& r) {
  if (!finite(r.time) || !finite(r.fixedTime) || !finite(r.unscaledTime) ||
      !finite(r.accumulator))
    return false;
  // Rounding leaves the owed fraction a hair below zero after a step; the clock's sums drift
  // from each other by far less than a millisecond in any session.
  constexpr double kSlack = 1e-3;
  return r.time >= 0 && r.fixedTime >= 0 && r.unscaledTime <= kLatestClock &&
         r.time <= r.unscaledTime && r.accumulator >= -1e-6 && r.accumulator < kFixedStep &&
         std::fabs(r.time - r.fixedTime - r.accumulator) <= kSlack;
}

std::string tooLargeText() {
  return "larger than any run (more than " + std::to_string(RunRecord::kMostBytes >> 20) + " MiB)";
}

size_t checkpointsFor(uint64_t frames) {
  return frames == 0 ? 0 : size_t((frames - 1) / RunRecord::kCheckpointFrames);
}

}  // namespace

std::string encodeRun(const RunRecord& run, uint32_t version) {
  Writer w;
  for (char c : kMagic) w.byte(uint8_t(c));
  w.varint(version);
  // The length of what follows up to the checksum, so a cut file says so rather than "damaged".
  Writer body;
  body.fixed(run.contentId, 8);
  body.varint(run.seed);
  body.byte(run.plane);
  body.byte(run.projectile);
  body.byte(run.background);
  body.real(run.time);
  body.real(run.fixedTime);
  body.real(run.unscaledTime);
  body.real(run.accumulator);
  body.varint(run.frames);
  body.signedVarint(run.score);
  body.signedVarint(run.stars);
  body.varint(uint32_t(run.level));
  body.fixed(run.finalHash, 4);
  if (version >= 2) {
    body.byte(run.ended ? 1 : 0);
    body.varint(run.checkpoints.size());
    for (uint32_t h : run.checkpoints) body.fixed(h, 4);
  }
  body.varint(run.events.size());
  uint32_t last = 0;
  for (const RunEvent& e : run.events) {
    body.varint((uint64_t(e.frame - last) << 2) | e.kind);
    last = e.frame;
    if (e.kind == RunEvent::Stick)
      body.signedVarint(e.value);
    else if (e.kind == RunEvent::Flags)
      body.byte(uint8_t(e.value));
    else
      body.fixed(uint32_t(e.value), 4);
  }
  w.varint(body.str().size());
  w.str() += body.str();
  w.fixed(runChecksum(w.str()), 4);
  return std::move(w.str());
}

RunReadResult decodeRun(std::string_view bytes, uint64_t contentId) {
  if (bytes.size() > RunRecord::kMostBytes) return refuse(RunRefusal::TooLarge, tooLargeText());
  if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return refuse(RunRefusal::NotARun, "not a Vantorel run");
  Reader head(bytes.substr(4));
  const uint64_t version = head.varint();
  if (head.cut() || head.bad()) return refuse(RunRefusal::Cut, "the file is cut short");
  if (version < 1 || version > RunRecord::kVersion)
    return refuse(RunRefusal::OtherVersion, "made by another version of the game (run format " +
                                                std::to_string(version) + ", this game reads 1 to " +
                                                std::to_string(RunRecord::kVersion) + ")");
  const uint64_t length = head.varint();
  if (head.cut() || head.bad()) return refuse(RunRefusal::Cut, "the file is cut short");
  // Where the body starts: after the magic, the version and the length.
  size_t bodyAt = 4;
  for (uint64_t v : {version, length}) {
    do {
      ++bodyAt;
      v >>= 7;
    } while (v);
  }
  if (length > bytes.size() || bytes.size() - bodyAt < length + 4)
    return refuse(RunRefusal::Cut, "the file is cut short");
  if (bytes.size() - bodyAt > length + 4)
    return refuse(RunRefusal::Damaged, "the file is damaged (bytes after its end)");
  const std::string_view signedPart = bytes.substr(0, bodyAt + length);
  Reader sum(bytes.substr(bodyAt + length));
  if (uint32_t(sum.fixed(4)) != runChecksum(signedPart))
    return refuse(RunRefusal::Damaged, "the file is damaged (its checksum does not match)");

  Reader r(bytes.substr(bodyAt, length));
  RunRecord run;
  run.contentId = r.fixed(8);
  run.seed = r.varint();
  run.plane = r.byte();
  run.projectile = r.byte();
  run.background = r.byte();
  run.time = r.real();
  run.fixedTime = r.real();
  run.unscaledTime = r.real();
  run.accumulator = r.real();
  const uint64_t frames = r.varint();
  const int64_t score = r.signedVarint(), stars = r.signedVarint();
  const uint64_t level = r.varint();
  run.finalHash = uint32_t(r.fixed(4));
  auto damaged = [](const char* what) {
    return refuse(RunRefusal::Damaged, std::string("the file is damaged (") + what + ")");
  };
  uint64_t checkpoints = 0;
  if (version >= 2) {
    const uint8_t ended = r.byte();
    if (ended > 1) return damaged("its header does not hold together");
    run.ended = ended == 1;
    checkpoints = r.varint();
    // As many as the run has frames for, which also bounds the reading below; or none, for a run
    // read from format 1 and written again (a link to an old best run).
    if (r.cut() || r.bad() || frames > kMostFrames ||
        (checkpoints != 0 && checkpoints != checkpointsFor(frames)))
      return damaged("its state hashes do not match its length");
    run.checkpoints.reserve(size_t(checkpoints));
    for (uint64_t i = 0; i < checkpoints && !r.cut(); ++i)
      run.checkpoints.push_back(uint32_t(r.fixed(4)));
  }
  const uint64_t count = r.varint();
  if (r.cut() || r.bad()) return damaged("its header does not hold together");
  if (run.contentId != contentId)
    return refuse(RunRefusal::OtherContent,
                  "recorded with another build's battle content; this build cannot replay it");
  if (frames > kMostFrames || score < INT32_MIN || score > INT32_MAX || stars < INT32_MIN ||
      stars > INT32_MAX || level > 12)
    return damaged("its figures are out of range");
  if (run.plane > 9 || run.projectile > 4 || run.background > 4)
    return damaged("its plane, projectile or background does not exist");
  if (!aBattleStart(run)) return damaged("its clock is not one a battle starts from");
  // Each event takes two bytes at least.
  if (count > length / 2) return damaged("it counts more inputs than it holds");
  run.frames = uint32_t(frames);
  run.score = int32_t(score);
  run.stars = int32_t(stars);
  run.level = int32_t(level);
  run.events.reserve(size_t(count));
  uint64_t at = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t head = r.varint();
    at += head >> 2;
    RunEvent e;
    e.kind = RunEvent::Kind(head & 3);
    if (at > run.frames) return damaged("an input after the run's end");
    e.frame = uint32_t(at);
    if (e.kind == RunEvent::Stick) {
      const int64_t v = r.signedVarint();
      if (v < -kStickLevels || v > kStickLevels) return damaged("a joystick value out of range");
      e.value = int32_t(v);
    } else if (e.kind == RunEvent::Flags) {
      e.value = r.byte();
      if (e.value > kInputBits) return damaged("unknown input bits");
    } else if (e.kind == RunEvent::TimeScale) {
      const uint32_t bits = uint32_t(r.fixed(4));
      if (bits != kPauseBits && bits != kPlayBits)
        return damaged("a time scale the game never sets");
      e.value = int32_t(bits);
    } else {
      return damaged("an unknown kind of input");
    }
    if (r.cut() || r.bad()) return damaged("its inputs end early");
    run.events.push_back(e);
  }
  if (!r.atEnd()) return damaged("bytes after its inputs");
  RunReadResult out;
  out.run = std::move(run);
  return out;
}

uint32_t runChecksum(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}
