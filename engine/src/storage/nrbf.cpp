/*
 * Reads and writes a small part of .NET's binary serialization format: libraries, classes whose
 * members are Int32 or Int32 arrays, and the arrays themselves. Reading runs a bounds-checked
 * Cursor under a Reader, which fills a Graph record by record, checks the references at the end
 * and throws ReadError at the first thing it does not accept. Writer appends the same records in
 * the order its caller makes the calls and does not check that order. The caller therefore
 * declares a library before the class that uses it, follows a class with its values, and ends with
 * finish.
 */
#include "eng/storage/nrbf.h"

#include <utility>

namespace eng::nrbf {
namespace {

constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;
constexpr int32_t kHeaderId = -1;

// The smallest a member can take in a class record: a one-byte name length, its binary type,
// its primitive type and a one-byte value (a null).
constexpr size_t kSmallestMemberBytes = 4;

// Each read checks that enough bytes are left before it touches them, so damaged input ends in a
// ReadError instead of a read past the end. The bytes are only viewed, so they must outlive the
// cursor.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  size_t position() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  uint8_t byte(const char* what) {
    need(1, what);
    return uint8_t(bytes_[pos_++]);
  }

  int32_t int32(const char* what) {
    need(4, what);
    uint32_t value = 0;
    // Lowest byte first, whatever the machine's own order: 2c 01 00 00 is 300. Going through
    // uint8_t keeps a byte above 7f from being sign-extended over the others.
    for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return int32_t(value);
  }

  // A string with its length as a 7-bit variable-length integer of at most five bytes.
  std::string string(const char* what) {
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      uint8_t part = byte(what);
      // The fifth byte can add only three bits, which caps the length at 0x7fffffff, the largest
      // Int32. A continuation bit there also exceeds 0x07, so the loop cannot reach a sixth byte.
      if (shift == 28 && part > 0x07) fail(std::string("length of ") + what + " is out of range");
      length |= uint32_t(part & 0x7f) << shift;
      if ((part & 0x80) == 0) break;
    }
    need(length, what);
    std::string text(bytes_.substr(pos_, length));
    pos_ += length;
    return text;
  }

  // The position is where the cursor stands: just past a value that was read and refused, or where
  // the absent bytes should have begun.
  [[noreturn]] void fail(const std::string& why) const {
    throw ReadError(why + " (at byte " + std::to_string(pos_) + ")");
  }

 private:
  void need(size_t count, const char* what) const {
    if (count > remaining()) fail(std::string("data cut short in ") + what);
  }

  std::string_view bytes_;
  size_t pos_ = 0;
};

// Good for one run, since the finished graph is moved out.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}

  Graph run() {
    if (in_.byte("record type") != uint8_t(RecordType::SerializedStreamHeader))
      in_.fail("stream does not begin with a header");
    graph_.rootId = in_.int32("header");
    in_.int32("header");  // The header id carries nothing a reader needs.
    int32_t major = in_.int32("header");
    int32_t minor = in_.int32("header");
    if (major != kMajorVersion || minor != kMinorVersion)
      in_.fail("unknown format version " + std::to_string(major) + "." + std::to_string(minor));

    // Each pass consumes at least the type byte, so the loop ends at MessageEnd or with an error;
    // a stream without that record fails as cut short.
    for (;;) {
      uint8_t type = in_.byte("record type");
      if (type == uint8_t(RecordType::MessageEnd)) break;
      switch (RecordType(type)) {
        case RecordType::BinaryLibrary:
          binaryLibrary();
          break;
        case RecordType::ClassWithMembersAndTypes:
          classWithMembersAndTypes();
          break;
        case RecordType::ArraySinglePrimitive:
          arraySinglePrimitive();
          break;
        default:
          unsupportedRecord(type);
      }
    }
    // Whatever follows the message end is not part of the stream; the .NET reader stops there
    // too, so a file with bytes after it (padding, a longer file cut over) still reads.

    for (const auto& [id, object] : graph_.classes)
      for (const Value& value : object.values)
        if (value.kind == Value::Kind::Reference && !graph_.arrays.count(value.number))
          throw ReadError("member of object " + std::to_string(id) + " refers to object " +
                          std::to_string(value.number) + ", which is not an Int32 array");
    // The root may be an array as well as a class; rootClass then gives null.
    if (!graph_.classes.count(graph_.rootId) && !graph_.arrays.count(graph_.rootId))
      throw ReadError("root object " + std::to_string(graph_.rootId) + " is missing");
    return std::move(graph_);
  }

 private:
  [[noreturn]] void unsupportedRecord(uint8_t type) {
    in_.fail("unsupported record type " + std::to_string(type));
  }

  // Classes and arrays share one set of ids, so both maps are searched. The id is not entered
  // here: the caller stores the object under it once its content has been read.
  int32_t newObjectId() {
    int32_t id = in_.int32("object id");
    if (id == 0) in_.fail("object id 0");
    if (graph_.classes.count(id) || graph_.arrays.count(id))
      in_.fail("object id " + std::to_string(id) + " used twice");
    return id;
  }

  void binaryLibrary() {
    int32_t id = in_.int32("library id");
    std::string name = in_.string("library name");
    if (!graph_.libraries.emplace(id, std::move(name)).second)
      in_.fail("library id " + std::to_string(id) + " used twice");
  }

  void classWithMembersAndTypes() {
    ClassObject object;
    object.id = newObjectId();
    object.name = in_.string("class name");
    int32_t count = in_.int32("member count");
    // Checked before the resize, so a false count cannot ask for a huge allocation: with 40 bytes
    // left, at most 10 members are believed.
    if (count < 0 || size_t(count) > in_.remaining() / kSmallestMemberBytes)
      in_.fail("member count " + std::to_string(count) + " does not fit in the data left");

    object.members.resize(size_t(count));
    // The stream holds all names, then all member types, then all primitive types, and the values
    // only after the library id; one loop per member would read the wrong bytes.
    for (MemberInfo& member : object.members) member.name = in_.string("member name");
    for (MemberInfo& member : object.members) {
      uint8_t type = in_.byte("member type");
      if (type != uint8_t(BinaryType::Primitive) && type != uint8_t(BinaryType::PrimitiveArray))
        in_.fail("unsupported member type " + std::to_string(type));
      member.type = BinaryType(type);
    }
    // Both accepted member types carry one such byte: the type of the value itself, or that of the
    // array's entries. As only Int32 passes, nothing needs to be stored.
    for (size_t i = 0; i < object.members.size(); ++i) {
      uint8_t primitive = in_.byte("member primitive type");
      if (primitive != uint8_t(PrimitiveType::Int32))
        in_.fail("unsupported primitive type " + std::to_string(primitive));
    }
    object.libraryId = in_.int32("library id");
    if (!graph_.libraries.count(object.libraryId))
      in_.fail("class refers to undeclared library " + std::to_string(object.libraryId));

    object.values.reserve(object.members.size());
    // Values stay parallel to members, which ClassObject::member relies on to find a value by its
    // member's index.
    for (const MemberInfo& member : object.members) object.values.push_back(memberValue(member));
    int32_t id = object.id;
    graph_.classes.emplace(id, std::move(object));
  }

  // A plain Int32 stands in the stream without a record type, while an array member starts with
  // one. An array written in place is stored in the graph and turned into a reference to its id,
  // so later code sees no difference from one written separately.
  Value memberValue(const MemberInfo& member) {
    if (member.type == BinaryType::Primitive)
      return {Value::Kind::Int32, in_.int32("member value")};
    uint8_t type = in_.byte("record type");
    switch (RecordType(type)) {
      case RecordType::MemberReference:
        return {Value::Kind::Reference, in_.int32("member reference")};
      case RecordType::ObjectNull:
        return {Value::Kind::Null, 0};
      case RecordType::ArraySinglePrimitive:
        return {Value::Kind::Reference, arraySinglePrimitive()};
      default:
        unsupportedRecord(type);
    }
  }

  int32_t arraySinglePrimitive() {
    int32_t id = newObjectId();
    int32_t length = in_.int32("array length");
    uint8_t primitive = in_.byte("array primitive type");
    if (primitive != uint8_t(PrimitiveType::Int32))
      in_.fail("unsupported array primitive type " + std::to_string(primitive));
    // Dividing what is left, rather than multiplying the length, cannot overflow, and it refuses a
    // false length before the vector is allocated.
    if (length < 0 || size_t(length) > in_.remaining() / 4)
      in_.fail("array length " + std::to_string(length) + " does not fit in the data left");
    std::vector<int32_t> items(static_cast<size_t>(length));
    for (int32_t& item : items) item = in_.int32("array entry");
    graph_.arrays.emplace(id, std::move(items));
    return id;
  }

  Cursor in_;
  Graph graph_;
};

// The counterpart of Cursor::int32. The shifts work on the unsigned bits, so -1 becomes ff ff ff
// ff.
void appendInt32(std::string& out, int32_t value) {
  uint32_t bits = uint32_t(value);
  for (int i = 0; i < 4; ++i) out.push_back(char((bits >> (8 * i)) & 0xff));
}

}  // namespace

// When a name occurs twice the first member wins. The pointer leads into this object and lasts no
// longer than its values do.
const Value* ClassObject::member(std::string_view memberName) const {
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].name == memberName) return &values[i];
  return nullptr;
}

const ClassObject* Graph::rootClass() const {
  auto found = classes.find(rootId);
  return found == classes.end() ? nullptr : &found->second;
}

// Null for a plain number or a null member, so a caller can pass any value without looking at its
// kind first.
const std::vector<int32_t>* Graph::array(const Value& value) const {
  if (value.kind != Value::Kind::Reference) return nullptr;
  auto found = arrays.find(value.number);
  return found == arrays.end() ? nullptr : &found->second;
}

Graph read(std::string_view bytes) {
  return Reader(bytes).run();
}

// The header is 17 bytes: the record type and four Int32 values. rootId must be the id of a class
// or array written later, or read will refuse the stream.
Writer::Writer(int32_t rootId) {
  bytes_.push_back(char(RecordType::SerializedStreamHeader));
  appendInt32(bytes_, rootId);
  appendInt32(bytes_, kHeaderId);
  appendInt32(bytes_, kMajorVersion);
  appendInt32(bytes_, kMinorVersion);
}

void Writer::binaryLibrary(int32_t libraryId, std::string_view name) {
  bytes_.push_back(char(RecordType::BinaryLibrary));
  appendInt32(bytes_, libraryId);
  lengthPrefixedString(name);
}

// Writes the description only. The caller must then add exactly one value per member, in the same
// order: int32 for a Primitive member; memberReference, objectNull or arraySingleInt32 for a
// PrimitiveArray one.
void Writer::classWithMembersAndTypes(int32_t objectId, std::string_view name,
                                      std::span<const MemberInfo> members, int32_t libraryId) {
  bytes_.push_back(char(RecordType::ClassWithMembersAndTypes));
  appendInt32(bytes_, objectId);
  lengthPrefixedString(name);
  appendInt32(bytes_, int32_t(members.size()));
  for (const MemberInfo& member : members) lengthPrefixedString(member.name);
  for (const MemberInfo& member : members) bytes_.push_back(char(member.type));
  for (size_t i = 0; i < members.size(); ++i) bytes_.push_back(char(PrimitiveType::Int32));
  appendInt32(bytes_, libraryId);
}

// No record type goes in front, so this fits only as the value of a Primitive member.
void Writer::int32(int32_t value) {
  appendInt32(bytes_, value);
}

// The array may come later in the stream, since read checks references only after the message end.
void Writer::memberReference(int32_t idRef) {
  bytes_.push_back(char(RecordType::MemberReference));
  appendInt32(bytes_, idRef);
}

void Writer::objectNull() {
  bytes_.push_back(char(RecordType::ObjectNull));
}

// Serves both as a member's value in place and as a record of its own. Two entries take 18 bytes:
// 10 for type, id, length and entry type, then 8 for the numbers.
void Writer::arraySingleInt32(int32_t objectId, std::span<const int32_t> values) {
  bytes_.push_back(char(RecordType::ArraySinglePrimitive));
  appendInt32(bytes_, objectId);
  appendInt32(bytes_, int32_t(values.size()));
  bytes_.push_back(char(PrimitiveType::Int32));
  for (int32_t value : values) appendInt32(bytes_, value);
}

// Must be the last call: it hands the buffer over and leaves the writer without its header.
std::string Writer::finish() {
  bytes_.push_back(char(RecordType::MessageEnd));
  return std::move(bytes_);
}

void Writer::lengthPrefixedString(std::string_view text) {
  size_t length = text.size();
  // Seven bits at a time, lowest first, with the high bit set while more follow: 300 becomes ac
  // 02. The test comes at the end so that an empty text still writes its single zero byte.
  do {
    uint8_t part = length & 0x7f;
    length >>= 7;
    if (length) part |= 0x80;
    bytes_.push_back(char(part));
  } while (length);
  bytes_.append(text);
}

}  // namespace eng::nrbf
