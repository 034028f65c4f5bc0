#pragma once
// Records of the published .NET Remoting Binary Format [MS-NRBF], the part of it that a class
// record of 32-bit integers and 32-bit integer arrays needs: the stream header, libraries,
// ClassWithMembersAndTypes with Int32 and Int32-array members, member references, null objects,
// single-dimension Int32 arrays and the message end.
//
// The reader takes untrusted bytes. It never reads past the end of them, and every count it
// meets is checked against the bytes left before anything is allocated, so what it allocates is
// bounded by the size of the input. Anything it does not understand is a ReadError, never a
// guess: another record type, another member type, a cut at any byte. Bytes after the message
// end are left unread, as the .NET reader leaves them.
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithMembersAndTypes = 5,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ArraySinglePrimitive = 15,
};

enum class BinaryType : uint8_t { Primitive = 0, PrimitiveArray = 7 };
enum class PrimitiveType : uint8_t { Int32 = 8 };

// A member of a class record: a plain Int32, or an array of Int32 held by reference.
struct MemberInfo {
  std::string name;
  BinaryType type = BinaryType::Primitive;
};

// Builds a stream record by record, in the order the calls are made; the caller is responsible
// for the order and the object ids making sense.
class Writer {
 public:
  // Starts the stream with its header.
  explicit Writer(int32_t rootId);

  void binaryLibrary(int32_t libraryId, std::string_view name);
  // The class record; its member values follow as int32, memberReference or objectNull calls.
  void classWithMembersAndTypes(int32_t objectId, std::string_view name,
                                std::span<const MemberInfo> members, int32_t libraryId);
  void int32(int32_t value);
  void memberReference(int32_t idRef);
  void objectNull();
  void arraySingleInt32(int32_t objectId, std::span<const int32_t> values);
  // Ends the stream and hands over its bytes.
  std::string finish();

 private:
  void lengthPrefixedString(std::string_view text);
  std::string bytes_;
};

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A member value as stored: an Int32, a null, or the id of an array in the graph.
struct Value {
  enum class Kind { Int32, Null, Reference };
  Kind kind = Kind::Null;
  int32_t number = 0;  // the integer, or the referenced object id
};

struct ClassObject {
  int32_t id = 0;
  std::string name;
  int32_t libraryId = 0;
  std::vector<MemberInfo> members;
  std::vector<Value> values;  // one per member, same order

  // The member of that name, or nullptr.
  const Value* member(std::string_view memberName) const;
};

// One object graph. Every reference in it resolves to an array of the graph.
struct Graph {
  int32_t rootId = 0;
  std::map<int32_t, std::string> libraries;
  std::map<int32_t, ClassObject> classes;
  std::map<int32_t, std::vector<int32_t>> arrays;

  // The root when it is a class record, otherwise nullptr.
  const ClassObject* rootClass() const;
  // The array a member refers to; nullptr unless the member is a reference.
  const std::vector<int32_t>* array(const Value& value) const;
};

// Reads one stream, header to message end; anything after the end is ignored. Throws ReadError.
Graph read(std::string_view bytes);

}  // namespace eng::nrbf
