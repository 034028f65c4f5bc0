/*
 * Turns a RunRecord into bytes and back. encodeRun writes the magic, a version and the body's
 * length, then the body, then a checksum over all of it. decodeRun peels these off in the same
 * order and returns a reason at the first check that fails, so a run comes out only when every
 * check has passed. Writer and Reader mirror each other call by call: a field added, dropped or
 * moved in one of the two functions must change in the other, and kVersion with it.
 */
#include "game/replay/RunFile.h"

#include <climits>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'V', 'R', 'U', 'N'};
// Longer than anyone plays: ten hours of frames. A file claiming more is not one of ours.
constexpr uint32_t kMostFrames = 10u * 3600u * 60u;
constexpr int kStickLevels = 16;  // PlaneInput::kStickLevels

// The common reflected CRC-32, bit by bit without a table. The subtraction makes a mask of all
// ones when the low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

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

}  // namespace

std::string encodeRun(const RunRecord& run) {
  Writer w;
  for (char c : kMagic) w.byte(uint8_t(c));
  w.varint(RunRecord::kVersion);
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
  body.varint(run.events.size());
  uint32_t last = 0;
  for (const RunEvent& e : run.events) {
    // The frame is kept as the distance from the previous event, with the kind in the low two
    // bits: a Stick five frames later is 5 << 2 | 0 = 20, one byte. Events must be in frame order,
    // or the unsigned difference wraps.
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
  // Must come last: it covers the magic, version and length as well as the body.
  w.fixed(crc32(w.str()), 4);
  return std::move(w.str());
}

RunReadResult decodeRun(std::string_view bytes, uint64_t contentId) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return refuse(RunRefusal::NotARun, "not a Vantorel run");
  Reader head(bytes.substr(4));
  // Read ahead of the checksum, so a run in another format is reported as that and not as damaged.
  const uint64_t version = head.varint();
  if (head.cut() || head.bad()) return refuse(RunRefusal::Cut, "the file is cut short");
  if (version != RunRecord::kVersion)
    return refuse(RunRefusal::OtherVersion, "made by another version of the game (run format " +
                                                std::to_string(version) + ", this game reads " +
                                                std::to_string(RunRecord::kVersion) + ")");
  const uint64_t length = head.varint();
  if (head.cut() || head.bad()) return refuse(RunRefusal::Cut, "the file is cut short");
  // Where the body starts: after the magic, the version and the length.
  size_t bodyAt = 4;
  // Counts the bytes the two numbers take in Writer's shortest form: version 1 and length 300 take
  // one and two, so the body starts at 7.
  for (uint64_t v : {version, length}) {
    do {
      ++bodyAt;
      v >>= 7;
    } while (v);
  }
  // The first test keeps length + 4 from wrapping when the file claims a huge length.
  if (length > bytes.size() || bytes.size() - bodyAt < length + 4)
    return refuse(RunRefusal::Cut, "the file is cut short");
  if (bytes.size() - bodyAt > length + 4)
    return refuse(RunRefusal::Damaged, "the file is damaged (bytes after its end)");
  const std::string_view signedPart = bytes.substr(0, bodyAt + length);
  Reader sum(bytes.substr(bodyAt + length));
  if (uint32_t(sum.fixed(4)) != crc32(signedPart))
    return refuse(RunRefusal::Damaged, "the file is damaged (its checksum does not match)");

  // Limited to the body, so a field that runs over is cut instead of reading the checksum bytes.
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
  const uint64_t count = r.varint();
  auto damaged = [](const char* what) {
    return refuse(RunRefusal::Damaged, std::string("the file is damaged (") + what + ")");
  };
  if (r.cut() || r.bad()) return damaged("its header does not hold together");
  // Checked before the ranges, since another build's content may allow planes or levels this one
  // does not.
  if (run.contentId != contentId)
    return refuse(RunRefusal::OtherContent,
                  "recorded with another build's battle content; this build cannot replay it");
  // Tested while still 64 bits wide; after narrowing, an outsized value could pass as a small one.
  if (frames > kMostFrames || score < INT32_MIN || score > INT32_MAX || stars < INT32_MIN ||
      stars > INT32_MAX || level > 12)
    return damaged("its figures are out of range");
  if (run.plane > 9 || run.projectile > 4 || run.background > 4)
    return damaged("its plane, projectile or background does not exist");
  if (!finite(run.time) || !finite(run.fixedTime) || !finite(run.unscaledTime) ||
      !finite(run.accumulator) || run.time < 0 || run.fixedTime < 0 || run.unscaledTime < 0 ||
      run.accumulator < 0 || run.accumulator > 1)
    return damaged("its clock is not a clock");
  // Each event takes two bytes at least.
  if (count > length / 2) return damaged("it counts more inputs than it holds");
  run.frames = uint32_t(frames);
  run.score = int32_t(score);
  run.stars = int32_t(stars);
  run.level = int32_t(level);
  // The count was just held to half the body's length, so a 100-byte body reserves 50 events at
  // most, whatever it claims.
  run.events.reserve(size_t(count));
  uint64_t at = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t head = r.varint();
    // Cannot wrap: the sum was within run.frames after the last event, and a step is below 2^62.
    at += head >> 2;
    RunEvent e;
    e.kind = RunEvent::Kind(head & 3);
    // An input on the very last frame number is still accepted.
    if (at > run.frames) return damaged("an input after the run's end");
    e.frame = uint32_t(at);
    if (e.kind == RunEvent::Stick) {
      const int64_t v = r.signedVarint();
      if (v < -kStickLevels || v > kStickLevels) return damaged("a joystick value out of range");
      e.value = int32_t(v);
    } else if (e.kind == RunEvent::Flags) {
      e.value = r.byte();
      if (e.value > 15) return damaged("unknown input bits");
    } else if (e.kind == RunEvent::TimeScale) {
      e.value = int32_t(uint32_t(r.fixed(4)));
      float scale;
      std::memcpy(&scale, &e.value, 4);
      // Written as a negation so that NaN, which fails both comparisons, is refused too.
      if (!(scale >= 0 && scale <= 100)) return damaged("a time scale out of range");
    } else {
      return damaged("an unknown kind of input");
    }
    // Comes before the push, so an event built from the zeros of a cut read is never kept.
    if (r.cut() || r.bad()) return damaged("its inputs end early");
    run.events.push_back(e);
  }
  if (!r.atEnd()) return damaged("bytes after its inputs");
  RunReadResult out;
  out.run = std::move(run);
  return out;
}
