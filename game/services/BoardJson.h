#pragma once
// Reads the board's answers: small JSON documents of objects, arrays, strings, numbers and
// booleans. A document that does not read whole is refused, never half taken.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BoardJson {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  // Nothing for a text that is not one JSON value (with nothing but spaces after it), nests
  // deeper than a board ever answers, or is longer than an answer may be.
  static std::optional<BoardJson> parse(std::string_view text);

  Type type() const { return type_; }
  // A member of an object; a null value for a missing one or when this is no object.
  const BoardJson& operator[](std::string_view key) const;
  const std::vector<BoardJson>& items() const { return items_; }

  // The value as that type, or the fallback when it is another.
  std::string text(std::string fallback = {}) const;
  // A whole number that fits an int, or the fallback.
  int whole(int fallback = 0) const;
  bool flag(bool fallback = false) const { return type_ == Type::Bool ? bool_ : fallback; }
  bool isNull() const { return type_ == Type::Null; }

 private:
  friend class BoardJsonReader;
  Type type_ = Type::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<BoardJson> items_;                        // an array's
  std::vector<std::pair<std::string, BoardJson>> members_;  // an object's, in order
};
