#pragma once
// Flat records in the machine's own byte order, for files that only this build reads back (the
// cache of generated content). The reader checks every length against what is left and, once
// anything does not fit, reads zeros and reports !ok().
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace eng::storage {

class ByteWriter {
 public:
  void u32(uint32_t v) { bytes(&v, sizeof v); }
  void f32(float v) { bytes(&v, sizeof v); }
  void text(std::string_view s) {
    u32(uint32_t(s.size()));
    bytes(s.data(), s.size());
  }
  void bytes(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view in) : in_(in) {}
  uint32_t u32() {
    uint32_t v = 0;
    bytes(&v, sizeof v);
    return v;
  }
  float f32() {
    float v = 0;
    bytes(&v, sizeof v);
    return v;
  }
  std::string_view text() {
    uint32_t n = u32();
    if (!ok_ || n > remaining()) {
      ok_ = false;
      return {};
    }
    std::string_view s = in_.substr(at_, n);
    at_ += n;
    return s;
  }
  void bytes(void* p, size_t n) {
    if (!ok_ || n > remaining()) {
      ok_ = false;
      std::memset(p, 0, n);
      return;
    }
    std::memcpy(p, in_.data() + at_, n);
    at_ += n;
  }
  size_t remaining() const { return in_.size() - at_; }
  bool atEnd() const { return at_ == in_.size(); }
  bool ok() const { return ok_; }

 private:
  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace eng::storage
