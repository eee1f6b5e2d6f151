// Little-endian byte strings written out from the layout tables.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zentrel::testing {

class Bytes {
 public:
  Bytes& i8(int v) { return put(static_cast<uint64_t>(v), 1); }
  Bytes& i16(int v) { return put(static_cast<uint64_t>(v), 2); }
  Bytes& i32(int64_t v) { return put(static_cast<uint64_t>(v), 4); }
  Bytes& f64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return put(u, 8);
  }
  // A record-stream text: length counting the zero, then the bytes and the zero.
  Bytes& text(const std::string& s) {
    i32(static_cast<int64_t>(s.size()) + 1);
    if (!s.empty()) {
      v_.insert(v_.end(), s.begin(), s.end());
      v_.push_back(0);
    }
    return *this;
  }
  Bytes& zeros(size_t n) {
    v_.insert(v_.end(), n, 0);
    return *this;
  }
  Bytes& raw(const std::vector<uint8_t>& b) {
    v_.insert(v_.end(), b.begin(), b.end());
    return *this;
  }
  Bytes& raw(const Bytes& b) { return raw(b.v_); }
  const std::vector<uint8_t>& vec() const { return v_; }
  operator const std::vector<uint8_t>&() const { return v_; }

 private:
  Bytes& put(uint64_t u, int n) {
    for (int i = 0; i < n; ++i) v_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> v_;
};

// A field of a layout table: width in bytes (1, 2, 4, 8 = double) and default value.
struct Field {
  int width;
  double value;
};

inline Bytes& PutFields(Bytes& b, const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    switch (f.width) {
      case 1: b.i8(static_cast<int>(f.value)); break;
      case 2: b.i16(static_cast<int>(f.value)); break;
      case 4: b.i32(static_cast<int64_t>(f.value)); break;
      default: b.f64(f.value); break;
    }
  }
  return b;
}

}  // namespace zentrel::testing
