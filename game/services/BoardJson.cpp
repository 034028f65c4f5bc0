/*
 * Turns a JSON text into a tree of BoardJson values by recursive descent, in one pass with a
 * single cursor. parse() checks the length and hands the text to the reader, whose value() picks
 * the method for what comes next and is called again by object() and array() for what they hold.
 * The first false ends the whole reading, and the partly filled tree is thrown away. The lookups
 * at the end answer a missing member or a wrong type with a null value or a fallback, so callers
 * can read fields without testing each one.
 */
#include "game/services/BoardJson.h"

#include <cmath>
#include <cstdlib>

namespace {
// An answer holds a board of ten or a hundred entries; anything past these is not one.
constexpr size_t kLongestText = 1 << 20;
// Bounds the recursion, and so the stack a hostile or broken text can use. The outermost value has
// depth 0; one at depth 16 is still read, one at 17 is refused.
constexpr int kDeepest = 16;
}  // namespace

// Holds a view, so the text must outlive the reader. A method that succeeds leaves at_ just past
// what it read; after a failure at_ has no meaning and the reading must stop.
class BoardJsonReader {
 public:
  explicit BoardJsonReader(std::string_view s) : s_(s) {}

  bool document(BoardJson& out) {
    if (!value(out, 0)) return false;
    space();
    // Anything but white space after the value refuses the document, as in "{} x".
    return at_ == s_.size();
  }

 private:
  void space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
      ++at_;
  }
  // Skips white space even when the character is not there, but then consumes nothing else, so the
  // caller can try another one.
  bool take(char c) {
    space();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Does not look at what follows the word: "nullx" passes here and fails in the caller, which
  // finds the x where it expects a separator or the end.
  bool word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  bool value(BoardJson& out, int depth) {
    if (depth > kDeepest) return false;
    space();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out.type_ = BoardJson::Type::String;
      return string(out.string_);
    }
    if (word("true") || word("false")) {
      out.type_ = BoardJson::Type::Bool;
      out.bool_ = c == 't';
      return true;
    }
    // Null sets nothing, so `out` must come in freshly made, as it does from each caller.
    if (word("null")) return true;
    return number(out);
  }

  bool object(BoardJson& out, int depth) {
    out.type_ = BoardJson::Type::Object;
    ++at_;
    if (take('}')) return true;
    do {
      space();
      std::string key;
      // A key is required after each comma, which refuses a trailing one as in {"a":1,}.
      if (at_ >= s_.size() || s_[at_] != '"' || !string(key) || !take(':')) return false;
      BoardJson member;
      if (!value(member, depth + 1)) return false;
      // Repeated keys are stored side by side; operator[] finds the first.
      out.members_.emplace_back(std::move(key), std::move(member));
    } while (take(','));
    return take('}');
  }

  bool array(BoardJson& out, int depth) {
    out.type_ = BoardJson::Type::Array;
    ++at_;
    if (take(']')) return true;
    do {
      BoardJson item;
      // After a trailing comma, as in [1,], this meets the bracket, finds no value and refuses the
      // array.
      if (!value(item, depth + 1)) return false;
      out.items_.push_back(std::move(item));
    } while (take(','));
    return take(']');
  }

  // Expects a code point up to 0x10FFFF that is no surrogate, which string() sees to. For 0xE9 the
  // second branch writes the bytes C3 A9.
  static void utf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  bool hex4(uint32_t& out) {
    if (at_ + 4 > s_.size()) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[at_++];
      out <<= 4;
      if (h >= '0' && h <= '9') out |= uint32_t(h - '0');
      else if (h >= 'a' && h <= 'f') out |= uint32_t(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') out |= uint32_t(h - 'A' + 10);
      else return false;
    }
    return true;
  }
  bool string(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < s_.size()) {
      const char c = s_[at_++];
      if (c == '"') return true;
      // Raw control characters must be escaped in JSON. The cast keeps UTF-8 bytes from 0x80 up
      // from looking negative and being refused here.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) return false;
      const char e = s_[at_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            // A pair of surrogates names one character beyond the first plane.
            uint32_t low = 0;
            if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          utf8(cp, out);
          break;
        }
        default: return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  bool number(BoardJson& out) {
    const size_t start = at_;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    auto digits = [&] {
      const size_t from = at_;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (!digits()) return false;
    // The comma steps over the point before digits() runs, so "1." is refused for having no digit
    // after it.
    if (at_ < s_.size() && s_[at_] == '.' && (++at_, !digits())) return false;
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!digits()) return false;
    }
    // strtod on a copy: the text has no terminator of its own, and the browser's library has no
    // from_chars for doubles.
    const std::string copy(s_.substr(start, at_ - start));
    out.type_ = BoardJson::Type::Number;
    out.number_ = std::strtod(copy.c_str(), nullptr);
    // A number too large for a double, such as 1e999, comes back infinite and is refused.
    return std::isfinite(out.number_);
  }

  std::string_view s_;
  size_t at_ = 0;
};

std::optional<BoardJson> BoardJson::parse(std::string_view text) {
  if (text.size() > kLongestText) return std::nullopt;
  BoardJson out;
  if (!BoardJsonReader(text).document(out)) return std::nullopt;
  return out;
}

const BoardJson& BoardJson::operator[](std::string_view key) const {
  // Static, so the reference outlives the call, and a lookup in a missing member gives null again
  // rather than failing.
  static const BoardJson kNull;
  for (const auto& [k, v] : members_)
    if (k == key) return v;
  return kNull;
}

std::string BoardJson::text(std::string fallback) const {
  return type_ == Type::String ? string_ : fallback;
}

// 1e2 gives 100, while 12.5 and 3000000000 give the fallback. The range is tested before the cast
// because converting a double outside int's range is undefined.
int BoardJson::whole(int fallback) const {
  if (type_ != Type::Number || number_ != std::floor(number_) || number_ < -2147483648.0 ||
      number_ > 2147483647.0)
    return fallback;
  return int(number_);
}
