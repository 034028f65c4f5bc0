// The run file: what goes in comes out, links carry it whole, and every kind of bad file is
// refused with its own reason and one line of text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/replay/RunFile.h"
#include "game/replay/RunLink.h"

namespace {

// The content id written into the sample run and handed to decodeRun as the one to expect. The
// bytes in kFormatOneWithPad were recorded with this id, so changing it here alone makes them
// refused as other content.
constexpr uint64_t kContent = 0x1234'5678'9abc'def0ull;

// Builds a run the decoder accepts, so a test that alters one thing knows what caused the refusal.
// Tests reach into it by position: events[0] must stay Flags, events[1] Stick and events[3]
// TimeScale.
RunRecord sampleRun() {
  RunRecord r;
  r.contentId = kContent;
  r.seed = 0xfeed'beef'cafe'0001ull;
  r.plane = 9;
  r.projectile = 4;
  r.background = 2;
  // The four clocks have to agree with one another: game time stays behind real time (12.35
  // against 15.5), and the accumulator holds what game time has over the fixed step, about
  // 0.005678.
  r.time = 12.345678901234;
  r.fixedTime = 12.34;
  r.unscaledTime = 15.5;
  r.accumulator = 0.005678;
  float zero = 0, one = 1;
  int32_t zeroBits, oneBits;
  // A TimeScale event carries the float's bit pattern in its integer value, so the bits are copied
  // rather than the number converted.
  std::memcpy(&zeroBits, &zero, 4);
  std::memcpy(&oneBits, &one, 4);
  // The list covers the edges: two events on one frame, the stick at both ends of its range (-17
  // is refused further down), a gap of 65000 frames, and an event on frame 70000, the last of
  // 70001.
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
  // One hash for each multiple of kCheckpointFrames strictly below the frame count; one more or
  // one fewer is refused. The product wraps at 32 bits, and the odd multiplier keeps the values
  // distinct.
  for (uint32_t f = RunRecord::kCheckpointFrames; f < r.frames; f += RunRecord::kCheckpointFrames)
    r.checkpoints.push_back(f * 2654435761u);
  return r;
}

int32_t bitsOf(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// A run the game wrote in format 1 (before the gamepad's bit read back): steered with the pad
// (bits 16 and 8 at frame 120), paused from frame 40 to 90, 1300 frames, content kContent.
const std::string kFormatOneWithPad(
    "\x56\x52\x55\x4e\x01\x4a\xf0\xde\xbc\x9a\x78\x56\x34\x12\x4d\x02\x01\x03\x00\x00\x00"
    "\x00\x00\x00\x15\x40\xf6\x28\x5c\x8f\xc2\xf5\x14\x40\x00\x00\x00\x00\x00\x00\x18\x40"
    "\x7b\x14\xae\x47\xe1\x7a\x84\x3f\x94\x0a\x54\x0e\x02\x0d\xf0\xfe\xca\x06\x01\x08\x0c"
    "\x09\x96\x01\x00\x00\x00\x00\xca\x01\x00\x00\x80\x3f\x79\x18\x04\x20\x83\x37\xe3\xd9",
    84);

TEST(RunFile, WhatIsWrittenReadsBackTheSame) {
  const RunRecord run = sampleRun();
  const RunReadResult back = decodeRun(encodeRun(run), kContent);
  ASSERT_TRUE(back.run) << back.why;
  EXPECT_EQ(*back.run, run);
  EXPECT_EQ(back.refusal, RunRefusal::None);
}

// Guards the size of the event encoding: 1000 more events may add two bytes apiece, with 8 bytes
// of slack for header fields that grow and 4 bytes for each added checkpoint.
TEST(RunFile, EachChangeTakesAFewBytes) {
  RunRecord run = sampleRun();
  const size_t base = encodeRun(run).size();
  for (uint32_t f = 1; f <= 1000; ++f)
    run.events.push_back({run.frames + f * 10, RunEvent::Stick, int32_t(f % 30) - 15});
  // Raised only after the loop, which counts from the old end. The last event falls on 70001 +
  // 10000 = 80001, the final frame of the new 80002.
  run.frames += 10'001;
  const size_t hashes = 4 * (run.frames / RunRecord::kCheckpointFrames - run.checkpoints.size());
  run.checkpoints.resize(run.frames / RunRecord::kCheckpointFrames, 7);
  EXPECT_LE(encodeRun(run).size() - base, 2 * 1000 + 8u + hashes);
}

// Whatever the game can record reads back as it was, in this format and in the one before.
TEST(RunFile, EveryRunTheGameWritesReadsBack) {
  struct Case {
    const char* what;
    void (*make)(RunRecord&);
  };
  const Case cases[] = {
      {"steered with a gamepad", [](RunRecord& r) { r.events[0].value = 16 | 8; }},
      {"every input bit at once", [](RunRecord& r) { r.events[0].value = 31; }},
      {"cut short before its game over", [](RunRecord& r) { r.ended = false; }},
      {"a battle from the first frame of a game",
       [](RunRecord& r) { r.time = r.fixedTime = r.unscaledTime = r.accumulator = 0; }},
      {"the fixed step a hair ahead of game time",
       [](RunRecord& r) {
         // Rounding can leave the fixed clock slightly past game time, which makes the accumulator
         // negative. Here both differ by 1e-10, and the decoder has to tolerate that while still
         // refusing gaps as large as those in the bad cases below.
         r.fixedTime = 40.02;
         r.time = 40.02 - 1e-10;
         r.accumulator = -1e-10;
         r.unscaledTime = 50;
       }},
      {"no frames at all",
       [](RunRecord& r) {
         r.frames = 0;
         // Events and checkpoints go too, since with zero frames there is no frame for them to
         // belong to.
         r.events.clear();
         r.checkpoints.clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunRecord run = sampleRun();
    c.make(run);
    const RunReadResult back = decodeRun(encodeRun(run), kContent);
    ASSERT_TRUE(back.run) << back.why;
    EXPECT_EQ(*back.run, run);
    if (!run.ended) continue;  // format 1 had no word for it
    RunRecord old = run;
    // Format 1 carries no checkpoints, so the expected run is the same one without them; all other
    // fields must survive.
    old.checkpoints.clear();
    const RunReadResult backOld = decodeRun(encodeRun(run, 1), kContent);
    ASSERT_TRUE(backOld.run) << backOld.why;
    EXPECT_EQ(*backOld.run, old);
    // And written again in this format, as a link to it is.
    const RunReadResult linked = decodeRun(encodeRun(*backOld.run), kContent);
    // The run now has 70001 frames and no checkpoints, yet the current format must take it: an
    // empty list is allowed, while a list of the wrong length is not.
    ASSERT_TRUE(linked.run) << linked.why;
    EXPECT_EQ(*linked.run, old);
  }
  // As the game of format 1 wrote it.
  const RunReadResult old = decodeRun(kFormatOneWithPad, kContent);
  ASSERT_TRUE(old.run) << old.why;
  EXPECT_EQ(old.run->frames, 1300u);
  EXPECT_EQ(old.run->score, 42);
  EXPECT_TRUE(old.run->ended);
  EXPECT_TRUE(old.run->checkpoints.empty());
  EXPECT_EQ(old.run->events.size(), 6u);
  // Both pad bits have to come through together, as 24.
  EXPECT_EQ(old.run->events[4].value, 16 | 8);
  // Writing format 1 again must give the recorded bytes exactly, which pins the old encoder as
  // well as the old decoder.
  EXPECT_EQ(encodeRun(*old.run, 1), kFormatOneWithPad);
}

TEST(RunFile, AFileLargerThanAnyRunIsRefusedUnread) {
  RunRecord run = sampleRun();
  // The longest run allowed, with the matching number of checkpoints, so that size is the only
  // ground for refusal.
  run.frames = RunRecord::kMostFrames;
  run.checkpoints.assign((run.frames - 1) / RunRecord::kCheckpointFrames, 1);
  run.events.clear();
  // Well-formed and signed, only too long: a change of the stick on every frame and then some.
  for (uint32_t i = 0; run.events.size() * 2 <= RunRecord::kMostBytes; ++i)
    run.events.push_back({i / 2, RunEvent::Stick, (i % 2) ? 16 : -16});
  const std::string bytes = encodeRun(run);
  ASSERT_GT(bytes.size(), RunRecord::kMostBytes);
  const RunReadResult r = decodeRun(bytes, kContent);
  EXPECT_FALSE(r.run);
  EXPECT_EQ(r.refusal, RunRefusal::TooLarge) << r.why;
  EXPECT_NE(r.why.find("larger than any run"), std::string::npos) << r.why;
}

// Flips one byte of the file, or cuts or lengthens it, or changes what it says of itself.
struct BadFile {
  const char* what;
  // Receives its own copy of a good file's bytes and returns the spoiled ones, so no case builds
  // on another.
  std::string (*spoil)(std::string);
  RunRefusal refusal;
  // A piece of text the reason must contain; the wording around it is free to change.
  const char* says;
};

const BadFile kBadFiles[] = {
    {"empty", [](std::string) { return std::string(); }, RunRefusal::NotARun, "not a Vantorel run"},
    {"a save file", [](std::string) { return std::string("\x00\x01\x00\x00\x00\xff\xff", 7); },
     RunRefusal::NotARun, "not a Vantorel run"},
    {"a later format",
     [](std::string f) {
       // Byte 4, right after the four-letter magic, is the format number. The checksum is not
       // redone, so the decoder must judge the version before the checksum or this would come back
       // as Damaged.
       f[4] = char(RunRecord::kVersion + 1);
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
       // The length stays the same and one bit flips, so the checksum has to catch it.
       f[f.size() / 2] ^= 0x40;
       return f;
     },
     RunRefusal::Damaged, "checksum"},
    {"the checksum changed",
     [](std::string f) {
       // The file ends with its checksum, so here the contents are intact and only the stored sum
       // is wrong.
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
    // Changes the record before it is encoded, so the checksum matches the bad value and only the
    // decoder's checks on the fields can refuse it.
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
      {"a negative time scale", [](RunRecord& r) { r.events[3].value = bitsOf(-1); },
       RunRefusal::Damaged},
      // Values no game sets: each made a replay run away or play another battle.
      {"a time scale of 100", [](RunRecord& r) { r.events[3].value = bitsOf(100); },
       RunRefusal::Damaged},
      {"a time scale of one half", [](RunRecord& r) { r.events[3].value = bitsOf(0.5f); },
       RunRefusal::Damaged},
      {"a time scale that is not a number", [](RunRecord& r) { r.events[3].value = 0x7fc00000; },
       RunRefusal::Damaged},
      {"a clock of 8.8e19 s",
       [](RunRecord& r) {
         // All three clocks move together and nothing is owed, so they still agree with one
         // another and only their size can be at fault.
         r.time = r.fixedTime = r.unscaledTime = 8.8e19;
         r.accumulator = 0;
       },
       RunRefusal::Damaged},
      {"game time ahead of real time", [](RunRecord& r) { r.time = r.unscaledTime + 1; },
       RunRefusal::Damaged},
      {"the fixed step far from game time", [](RunRecord& r) { r.fixedTime = r.time + 3600; },
       RunRefusal::Damaged},
      {"more than a step owed", [](RunRecord& r) { r.accumulator = 0.5; }, RunRefusal::Damaged},
      {"a stored hash too many", [](RunRecord& r) { r.checkpoints.push_back(1); },
       RunRefusal::Damaged},
      {"a stored hash missing", [](RunRecord& r) { r.checkpoints.pop_back(); },
       RunRefusal::Damaged},
      {"input bits no control has", [](RunRecord& r) { r.events[0].value = 32; },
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
  // The address already ends in an old run; linkTo must replace that fragment rather than append a
  // second one.
  RunLink::setSiteAddress("https://play.example/vantorel/#run=old");
  const RunRecord run = sampleRun();
  const std::string link = RunLink::linkTo(run);
  EXPECT_EQ(link.rfind("https://play.example/vantorel/#run=", 0), 0u) << link;
  // The search starts after the five characters of "#run=", because the address holds slashes and
  // the marker itself an equals sign.
  EXPECT_EQ(link.find_first_of("+/=", link.find("#run=") + 5), std::string::npos)
      << "base64url, no padding";
  const auto bytes = RunLink::runBytesOf(link);
  ASSERT_TRUE(bytes);
  const RunReadResult back = decodeRun(*bytes, kContent);
  ASSERT_TRUE(back.run) << back.why;
  EXPECT_EQ(*back.run, run);
  // The address is shared by later tests in the process, so this one does not leave its own
  // behind.
  RunLink::setSiteAddress("");
}

TEST(RunLink, Base64urlOfEveryLength) {
  std::string bytes;
  // Lengths 0 to 39 go through all three remainders of division by 3, and so through all the ways
  // base64 can end. The appended bytes wrap past 255: 200, 237, then 274 as 18.
  for (int n = 0; n < 40; ++n) {
    const std::string text = RunLink::base64url(bytes);
    EXPECT_EQ(RunLink::fromBase64url(text), bytes);
    bytes += char(n * 37 + 200);
  }
  // Two bytes give 16 bits, split into 6, 6 and 4 padded with zeros: 62, 63 and 60, which are "-",
  // "_" and "8". This shows both letters that differ from plain base64.
  EXPECT_EQ(RunLink::base64url("\xfb\xff"), "-_8");
  // The plus sign belongs to the plain alphabet and is refused, not read as a minus.
  EXPECT_FALSE(RunLink::fromBase64url("ab+c"));
  EXPECT_FALSE(RunLink::fromBase64url("abcde"));  // no encoding leaves one letter over
  EXPECT_FALSE(RunLink::runBytesOf("https://play.example/"));
}

}  // namespace
