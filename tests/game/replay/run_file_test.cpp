// The run file: what goes in comes out, links carry it whole, and every kind of bad file is
// refused with its own reason and one line of text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/replay/RunFile.h"
#include "game/replay/RunLink.h"

namespace {

// Records carry this id and decodeRun is handed the same one. The case that flips its lowest bit
// is refused as OtherContent, so the two must match for the other tests to reach their own checks.
constexpr uint64_t kContent = 0x1234'5678'9abc'def0ull;

// The tests below lean on these figures. Plane 9, level 12 and stick -16 and 16 are accepted,
// while plane 10, level 13 and stick -17 are refused further down.
RunRecord sampleRun() {
  RunRecord r;
  r.contentId = kContent;
  r.seed = 0xfeed'beef'cafe'0001ull;
  r.plane = 9;
  r.projectile = 4;
  r.background = 2;
  r.time = 12.345678901234;
  r.fixedTime = 12.34;
  r.unscaledTime = 15.5;
  r.accumulator = 0.005678;
  float zero = 0, one = 1;
  // An event's value is an int32_t, so a time scale travels as the bits of its float: 1.0f is
  // stored as 0x3f800000, not as the integer 1.
  int32_t zeroBits, oneBits;
  std::memcpy(&zeroBits, &zero, 4);
  std::memcpy(&oneBits, &one, 4);
  // Order matters here: the spoiling cases below reach the first Stick as events[1] and the first
  // TimeScale as events[3]. Two events share frame 1, so the round trip must also keep the order
  // within a frame.
  r.events = {{0, RunEvent::Flags, 12},
              {1, RunEvent::Stick, -16},
              {1, RunEvent::Stick, 16},
              {300, RunEvent::TimeScale, zeroBits},
              {5000, RunEvent::TimeScale, oneBits},
              {70000, RunEvent::Flags, 0}};
  r.frames = 70001;
  r.score = 527;
  r.stars = 115;
  r.level = 12;
  r.finalHash = 0xdeadbeef;
  return r;
}

TEST(RunFile, WhatIsWrittenReadsBackTheSame) {
  const RunRecord run = sampleRun();
  const RunReadResult back = decodeRun(encodeRun(run), kContent);
  ASSERT_TRUE(back.run) << back.why;
  EXPECT_EQ(*back.run, run);
  EXPECT_EQ(back.refusal, RunRefusal::None);
}

TEST(RunFile, EachChangeTakesAFewBytes) {
  RunRecord run = sampleRun();
  const size_t base = encodeRun(run).size();
  // Every added event lies ten frames after the one before, with a stick value from -15 to 14 that
  // differs from its neighbour's, so none repeats the last state.
  for (uint32_t f = 1; f <= 1000; ++f)
    run.events.push_back({run.frames + f * 10, RunEvent::Stick, int32_t(f % 30) - 15});
  // The last added event falls on frame 80001 and the run now has 80002 frames, so the events stay
  // inside it.
  run.frames += 10'001;
  // Two bytes for each of the 1000 events, plus 8 for whatever else grows, such as the frame
  // count: 2008 at most.
  EXPECT_LE(encodeRun(run).size() - base, 2 * 1000 + 8u);
}

// Flips one byte of the file, or cuts or lengthens it, or changes what it says of itself.
struct BadFile {
  const char* what;
  // Takes the string by value, so each case spoils its own copy and the good file serves them all.
  std::string (*spoil)(std::string);
  RunRefusal refusal;
  const char* says;
};

const BadFile kBadFiles[] = {
    {"empty", [](std::string) { return std::string(); }, RunRefusal::NotARun, "not a Vantorel run"},
    {"a save file", [](std::string) { return std::string("\x00\x01\x00\x00\x00\xff\xff", 7); },
     RunRefusal::NotARun, "not a Vantorel run"},
    {"a later format",
     [](std::string f) {
       // The byte after the four-letter magic. The checksum is left as it was, so the format must
       // be judged before the checksum, or this case would come back as Damaged.
       f[4] = 2;
       return f;
     },
     RunRefusal::OtherVersion, "another version of the game"},
    {"cut in half", [](std::string f) { return f.substr(0, f.size() / 2); }, RunRefusal::Cut,
     "cut short"},
    {"cut by one byte", [](std::string f) { return f.substr(0, f.size() - 1); }, RunRefusal::Cut,
     "cut short"},
    {"cut after the magic", [](std::string f) { return f.substr(0, 5); }, RunRefusal::Cut,
     "cut short"},
    {"a byte changed inside",
     [](std::string f) {
       // The flip keeps the length, so the file can't pass for a cut one and the checksum has to
       // catch it.
       f[f.size() / 2] ^= 0x40;
       return f;
     },
     RunRefusal::Damaged, "checksum"},
    {"the checksum changed",
     [](std::string f) {
       f.back() ^= 1;
       return f;
     },
     RunRefusal::Damaged, "checksum"},
    {"bytes after its end", [](std::string f) { return f + "x"; }, RunRefusal::Damaged, "damaged"},
};

TEST(RunFile, EachBadFileIsRefusedWithItsReason) {
  const std::string good = encodeRun(sampleRun());
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.what);
    const RunReadResult r = decodeRun(bad.spoil(good), kContent);
    EXPECT_FALSE(r.run);
    EXPECT_EQ(r.refusal, bad.refusal);
    EXPECT_NE(r.why.find(bad.says), std::string::npos) << r.why;
    EXPECT_EQ(r.why.find('\n'), std::string::npos) << "one line";
  }
}

// Files whose checksum is right but whose inside cannot be a run of this game.
TEST(RunFile, ARunThatCannotBeIsRefusedEvenWhenWhole) {
  struct Case {
    const char* what;
    // Edits the record before it is encoded, so the checksum covers the bad value and only the
    // checks on the contents can refuse it.
    void (*spoil)(RunRecord&);
    RunRefusal refusal;
  };
  const Case cases[] = {
      {"another build's content", [](RunRecord& r) { r.contentId ^= 1; }, RunRefusal::OtherContent},
      {"a plane that does not exist", [](RunRecord& r) { r.plane = 10; }, RunRefusal::Damaged},
      {"a background that does not exist", [](RunRecord& r) { r.background = 5; },
       RunRefusal::Damaged},
      {"a level past the last", [](RunRecord& r) { r.level = 13; }, RunRefusal::Damaged},
      {"an input after the end", [](RunRecord& r) { r.events.back().frame = r.frames + 1; },
       RunRefusal::Damaged},
      {"a joystick past full", [](RunRecord& r) { r.events[1].value = -17; }, RunRefusal::Damaged},
      {"a clock that is not a number", [](RunRecord& r) { r.time = 0.0 / 0.0; },
       RunRefusal::Damaged},
      {"a negative time scale",
       [](RunRecord& r) {
         // Copied as float bits: the plain integer -1 would be all ones, which reads as not a
         // number rather than as a negative scale.
         float minus = -1;
         std::memcpy(&r.events[3].value, &minus, 4);
       },
       RunRefusal::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunRecord run = sampleRun();
    c.spoil(run);
    const RunReadResult r = decodeRun(encodeRun(run), kContent);
    EXPECT_FALSE(r.run);
    EXPECT_EQ(r.refusal, c.refusal) << r.why;
    EXPECT_FALSE(r.why.empty());
  }
}

TEST(RunLink, ALinkCarriesTheRunWhole) {
  // The address already holds an old run. Its letters are valid base64url, so if linkTo left them
  // in, the bytes read back below would not match.
  RunLink::setSiteAddress("https://play.example/vantorel/#run=old");
  const RunRecord run = sampleRun();
  const std::string link = RunLink::linkTo(run);
  EXPECT_EQ(link.rfind("https://play.example/vantorel/#run=", 0), 0u) << link;
  // The search starts past "#run=", five characters long, because the address itself holds slashes
  // and an equals sign.
  EXPECT_EQ(link.find_first_of("+/=", link.find("#run=") + 5), std::string::npos)
      << "base64url, no padding";
  const auto bytes = RunLink::runBytesOf(link);
  ASSERT_TRUE(bytes);
  const RunReadResult back = decodeRun(*bytes, kContent);
  ASSERT_TRUE(back.run) << back.why;
  EXPECT_EQ(*back.run, run);
  // The address is static state that outlives this test, so it is replaced before others run.
  RunLink::setSiteAddress("");
}

TEST(RunLink, Base64urlOfEveryLength) {
  std::string bytes;
  for (int n = 0; n < 40; ++n) {
    const std::string text = RunLink::base64url(bytes);
    EXPECT_EQ(RunLink::fromBase64url(text), bytes);
    // Appended after the check, so round n tests n bytes, from 0 to 39, covering each remainder by
    // three. Values start at 200 and wrap past 255, which brings in bytes with the high bit set.
    bytes += char(n * 37 + 200);
  }
  // The 16 bits split into 62, 63 and 60, giving the two letters that differ from plain base64 and
  // then 8.
  EXPECT_EQ(RunLink::base64url("\xfb\xff"), "-_8");
  EXPECT_FALSE(RunLink::fromBase64url("ab+c"));
  EXPECT_FALSE(RunLink::fromBase64url("abcde"));  // no encoding leaves one letter over
  EXPECT_FALSE(RunLink::runBytesOf("https://play.example/"));
}

}  // namespace
