// Shared pieces of the sound tests: WAV and MIDI files built byte by byte, a report log in
// a temporary folder (the current folder while the test runs), and output measurements.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace zentrel::soundtest {

inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutId(std::vector<uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }

struct WavParts {
  uint16_t tag = 1, channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int fmtSize = 16;     // 14, 16 or 18 (18 carries cbSize)
  uint16_t cbSize = 0;  // written when fmtSize is 18
  std::vector<uint8_t> data;
  bool withFmt = true, withData = true;
  int32_t dataSizeDelta = 0;  // a data chunk that claims more (or fewer) bytes than it has
};

// A RIFF WAVE file from its parts.
inline std::vector<uint8_t> WavBytes(const WavParts& s) {
  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  if (s.withFmt) {
    PutId(body, "fmt ");
    Put32(body, static_cast<uint32_t>(s.fmtSize));
    std::vector<uint8_t> f;
    Put16(f, s.tag);
    Put16(f, s.channels);
    Put32(f, s.rate);
    const uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8);
    Put32(f, s.rate * align);
    Put16(f, align);
    Put16(f, s.bits);
    Put16(f, s.cbSize);
    f.resize(static_cast<size_t>(s.fmtSize), 0);
    body.insert(body.end(), f.begin(), f.end());
  }
  if (s.withData) {
    PutId(body, "data");
    Put32(body, static_cast<uint32_t>(static_cast<int64_t>(s.data.size()) + s.dataSizeDelta));
    body.insert(body.end(), s.data.begin(), s.data.end());
  }
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// 16-bit mono PCM of the given sample values.
inline std::vector<uint8_t> Pcm16(std::initializer_list<int> values) {
  std::vector<uint8_t> d;
  for (int v : values) Put16(d, static_cast<uint16_t>(static_cast<int16_t>(v)));
  return d;
}

inline void WriteBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes) {
  std::ofstream(nativePath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
  InvalidatePathCache();
}

// A temporary project-like folder that is the current folder, with its report log.
class SoundFolder {
 public:
  SoundFolder() : cwd_(dir_.path()) {
    std::filesystem::create_directories(dir_.path() / "wave");
    std::filesystem::create_directories(dir_.path() / "bgm");
    ReportOpen((dir_.path() / "Report_Game.txt").string());
  }
  const std::filesystem::path& path() const { return dir_.path(); }
  std::vector<std::string> ReportLines() const {
    std::ifstream in(dir_.path() / "Report_Game.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  TempDir dir_;
  ScopedCwd cwd_;
};

// --- MIDI ---------------------------------------------------------------------------------------

inline void PutBe32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutBe16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

// An "MTrk" chunk around raw event bytes (delta times included).
inline std::vector<uint8_t> Track(std::initializer_list<uint8_t> events) {
  std::vector<uint8_t> t;
  PutId(t, "MTrk");
  PutBe32(t, static_cast<uint32_t>(events.size()));
  t.insert(t.end(), events.begin(), events.end());
  return t;
}

inline std::vector<uint8_t> Smf(uint16_t format, uint16_t division, std::initializer_list<std::vector<uint8_t>> tracks,
                                uint32_t headerLength = 6) {
  std::vector<uint8_t> f;
  PutId(f, "MThd");
  PutBe32(f, headerLength);
  PutBe16(f, format);
  PutBe16(f, static_cast<uint16_t>(tracks.size()));
  PutBe16(f, division);
  for (uint32_t i = 6; i < headerLength; ++i) f.push_back(0);
  for (const auto& t : tracks) f.insert(f.end(), t.begin(), t.end());
  return f;
}

// --- measurements -------------------------------------------------------------------------------

inline double Rms(const float* s, size_t count) {
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += static_cast<double>(s[i]) * s[i];
  return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}
inline double Rms(const std::vector<float>& v) { return Rms(v.data(), v.size()); }

}  // namespace zentrel::soundtest
