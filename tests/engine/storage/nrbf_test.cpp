#include "eng/storage/nrbf.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using eng::nrbf::BinaryType;
using eng::nrbf::MemberInfo;
using eng::nrbf::ReadError;
using eng::nrbf::Value;
using eng::nrbf::Writer;

namespace {

const std::array<MemberInfo, 2> kMembers = {
    {{"n", BinaryType::Primitive}, {"list", BinaryType::PrimitiveArray}}};

// A two-member class whose array follows it, the way the game's save is laid out.
std::string classWithArray(std::string_view library = "Lib", std::vector<int32_t> list = {4, 5}) {
  Writer out(1);
  out.binaryLibrary(2, library);
  out.classWithMembersAndTypes(1, "Thing", kMembers, 2);
  out.int32(-9);
  out.memberReference(3);
  out.arraySingleInt32(3, list);
  return out.finish();
}

TEST(NrbfTest, ReadsWhatItWrites) {
  std::string longName(300, 'L');  // A two-byte length prefix.
  eng::nrbf::Graph graph = eng::nrbf::read(classWithArray(longName, {4, 5, -6}));
  const eng::nrbf::ClassObject* root = graph.rootClass();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "Thing");
  EXPECT_EQ(graph.libraries.at(root->libraryId), longName);
  ASSERT_EQ(root->members.size(), 2u);
  EXPECT_EQ(root->members[1].name, "list");
  EXPECT_EQ(root->member("n")->number, -9);
  ASSERT_NE(graph.array(*root->member("list")), nullptr);
  EXPECT_EQ(*graph.array(*root->member("list")), (std::vector<int32_t>{4, 5, -6}));
}

TEST(NrbfTest, AcceptsOtherValidLayouts) {
  {
    // The array inline as the member's value instead of a reference to a later record.
    Writer out(1);
    out.binaryLibrary(2, "");
    out.classWithMembersAndTypes(1, "Thing", kMembers, 2);
    out.int32(1);
    out.arraySingleInt32(5, std::vector<int32_t>{8});
    eng::nrbf::Graph graph = eng::nrbf::read(out.finish());
    EXPECT_EQ(*graph.array(*graph.rootClass()->member("list")), std::vector<int32_t>{8});
  }
  {
    // A root that is not a class is a valid graph; whether it is wanted is the caller's call.
    Writer out(7);
    out.arraySingleInt32(7, std::vector<int32_t>{});
    eng::nrbf::Graph graph = eng::nrbf::read(out.finish());
    EXPECT_EQ(graph.rootClass(), nullptr);
    EXPECT_TRUE(graph.arrays.at(7).empty());
  }
  {
    // Bytes after the message end are not part of the stream: padding, a second stream, or what
    // looks like the start of a record that would run past the end of the data.
    const std::string good = classWithArray();
    for (const std::string& tail :
         {std::string(1, '\0'), good, std::string("\x0f\xff\xff\xff\x7f", 5)}) {
      eng::nrbf::Graph graph = eng::nrbf::read(good + tail);
      EXPECT_EQ(graph.rootClass()->member("n")->number, -9);
      EXPECT_EQ(*graph.array(*graph.rootClass()->member("list")), (std::vector<int32_t>{4, 5}));
    }
  }
}

TEST(NrbfTest, RejectsMalformedStreams) {
  const std::string good = classWithArray();
  // Byte offsets in `good`: header 0..16; library 17..25 with the name's length at 22; class
  // record from 26 with its member count at 37, member types at 48, primitive types at 50 and
  // library id at 52.
  const size_t classStart = 26;
  const size_t memberCountAt = 37;
  auto patched = [&](size_t at, std::string bytes) {
    std::string copy = good;
    copy.replace(at, bytes.size(), bytes);
    return copy;
  };
  auto built = [](const std::function<void(Writer&)>& body, int32_t root = 1) {
    Writer out(root);
    out.binaryLibrary(2, "Lib");
    body(out);
    return out.finish();
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;  // a fragment of the error, so each case fails for its own reason
  };
  const std::vector<Case> cases = {
      {"no header", good.substr(17), "does not begin with a header"},
      {"version 2.0", patched(9, std::string("\x02", 1)), "version 2.0"},
      {"unknown record type", patched(classStart, std::string("\x04", 1)), "record type 4"},
      {"member count past the end", patched(memberCountAt, std::string("\xff\xff\xff\x7f", 4)),
       "member count"},
      {"negative member count", patched(memberCountAt, std::string("\xff\xff\xff\xff", 4)),
       "member count -1"},
      {"string length of five bytes with high bits",
       patched(22, std::string("\x80\x80\x80\x80\x10", 5)), "out of range"},
      {"string longer than the data", patched(22, std::string("\xff\xff\x01", 3)), "cut short"},
      {"member type String", patched(49, std::string("\x01", 1)), "member type 1"},
      {"primitive type Int64", patched(50, std::string("\x09", 1)), "primitive type 9"},
      {"undeclared library", patched(52, std::string("\x09", 1)), "undeclared library 9"},
      {"dangling reference", built([](Writer& w) {
         w.classWithMembersAndTypes(1, "Thing", kMembers, 2);
         w.int32(0);
         w.memberReference(3);
       }),
       "refers to object 3"},
      {"reference to a class", built([](Writer& w) {
         w.classWithMembersAndTypes(1, "Thing", kMembers, 2);
         w.int32(0);
         w.memberReference(1);
       }),
       "refers to object 1"},
      {"object id used twice", built([](Writer& w) {
         w.classWithMembersAndTypes(1, "Thing", kMembers, 2);
         w.int32(0);
         w.memberReference(1);
         w.arraySingleInt32(1, std::vector<int32_t>{});
       }),
       "used twice"},
      {"missing root", built([](Writer& w) { w.arraySingleInt32(3, std::vector<int32_t>{}); }),
       "root object 1 is missing"},
      {"library declared twice", built([](Writer& w) { w.binaryLibrary(2, "Again"); }),
       "library id 2 used twice"},
  };
  ASSERT_EQ(good.substr(37, 4), std::string("\x02\0\0\0", 4)) << "layout assumed above changed";
  for (const Case& c : cases) {
    try {
      eng::nrbf::read(c.bytes);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ReadError& error) {
      EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
}

}  // namespace
