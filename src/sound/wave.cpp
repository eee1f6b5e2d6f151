/*
 * Turns WAV bytes into samples for the mixer and writes float WAV files. Reading takes two steps:
 * ParseWave checks the container and copies out the format record and raw data, and
 * DecodeWaveSamples later decides whether that format plays and converts it. WaveRead and WaveLoad
 * put file access, and for WaveLoad the report line, around the parser. The writer works on a
 * temporary file through Open, Append and Close, and its header is written twice because the
 * length is known only at the end.
 */
#include "sound/wave.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {
namespace {

// Built byte by byte, so the result does not depend on the machine's byte order or on alignment.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A chunk inside the RIFF body: where its data starts and how many bytes it claims.
struct Chunk {
  // Offset from the start of the file's bytes, just past the chunk's 8-byte header.
  size_t data = 0;
  uint32_t size = 0;
  bool found = false;
};

// The first chunk with this id in [begin, end); chunks are padded to an even size.
Chunk FindChunk(std::span<const uint8_t> b, size_t begin, size_t end, const char* id) {
  size_t pos = begin;
  while (pos + 8 <= end) {
    const uint32_t size = U32(&b[pos + 4]);
    // The claimed size is returned unchecked; the caller must test it against the file before
    // reading.
    if (std::memcmp(&b[pos], id, 4) == 0) return Chunk{pos + 8, size, true};
    // A chunk at 12 with size 5 takes a pad byte, so the next starts at 12 + 8 + 5 + 1 = 26. The
    // sum is 64-bit because a size near 4 GB could wrap a 32-bit one.
    const uint64_t next = static_cast<uint64_t>(pos) + 8 + size + (size & 1u);
    if (next > end) break;
    pos = static_cast<size_t>(next);
  }
  return Chunk{};
}

}  // namespace

// On failure wave.samples stays empty, though the format may already be filled in when the data
// chunk is what was refused.
bool ParseWave(std::span<const uint8_t> b, WAVEDATA& wave, WaveError& err) {
  wave = WAVEDATA{};
  err = WaveError::None;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0) {
    err = WaveError::NotRiff;
    return false;
  }
  // The RIFF body ends where its size says, or earlier at the end of the file.
  const uint64_t riffEnd = 8 + static_cast<uint64_t>(U32(&b[4]));
  const size_t end = static_cast<size_t>(std::min<uint64_t>(riffEnd, b.size()));

  const Chunk fmt = FindChunk(b, 12, end, "fmt ");
  if (!fmt.found) {
    err = WaveError::NoFormat;
    return false;
  }
  // At least 14 bytes; min(size, 18) of them read into a zeroed record, all present.
  const size_t want = std::min<uint32_t>(fmt.size, 18);
  if (fmt.size < 14 || fmt.data + want > b.size()) {
    err = WaveError::BadFormat;
    return false;
  }
  // Fields beyond a short record read as 0. A 16-byte chunk thus gets cbSize 0 and passes below; a
  // 14-byte one also gets 0 bits per sample, which DecodeWaveSamples refuses.
  uint8_t rec[18] = {};
  std::memcpy(rec, &b[fmt.data], want);
  WaveFormat& f = wave.format;
  f.wFormatTag = U16(rec);
  f.nChannels = U16(rec + 2);
  f.nSamplesPerSec = U32(rec + 4);
  f.nAvgBytesPerSec = U32(rec + 8);
  f.nBlockAlign = U16(rec + 12);
  f.wBitsPerSample = U16(rec + 14);
  f.cbSize = U16(rec + 16);
  if (f.cbSize != 0) {  // extra format bytes: the extensible format among others
    err = WaveError::BadFormat;
    return false;
  }

  const Chunk data = FindChunk(b, 12, end, "data");
  if (!data.found || data.size == 0) {
    err = WaveError::NoData;
    return false;
  }
  // Measured against the file and not the RIFF size, so data running past a RIFF size that is too
  // small is still accepted.
  if (data.data + static_cast<uint64_t>(data.size) > b.size()) {
    err = WaveError::Truncated;
    return false;
  }
  wave.samples.assign(b.begin() + static_cast<std::ptrdiff_t>(data.data),
                      b.begin() + static_cast<std::ptrdiff_t>(data.data + data.size));
  wave.size = data.size;
  return true;
}

bool WaveRead(const std::string& path, WAVEDATA& wave, WaveError& err) {
  std::vector<unsigned char> bytes;
  err = WaveError::None;
  if (!ReadWholeFile(path, bytes)) {
    err = WaveError::Missing;
    return false;
  }
  return ParseWave(std::span<const uint8_t>(bytes.data(), bytes.size()), wave, err);
}

std::string WaveRefusalMessage(WaveError err, const std::string& path) {
  const std::string name = Cp932ToUtf8(path);
  if (err == WaveError::NotRiff) return Format(kWaveNotRiffMessage, name.c_str());
  if (err == WaveError::BadFormat) return Format(kWaveBadFormatMessage, name.c_str());
  return {};
}

bool WaveLoad(const std::string& path, WAVEDATA& wave, WaveError* errOut) {
  WaveError err = WaveError::None;
  const bool ok = WaveRead(path, wave, err);
  // Set on success too, where it is None.
  if (errOut) *errOut = err;
  if (ok) return true;
  const std::string message = WaveRefusalMessage(err, path);
  if (!message.empty()) ReportWrite(message);
  return false;
}

void WaveFree(WAVEDATA& wave) {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity. The
  // format is left as it was.
  std::vector<uint8_t>().swap(wave.samples);
  wave.size = 0;
}

// A refusal leaves out empty, and channels and rate are written only on success.
bool DecodeWaveSamples(const WAVEDATA& wave, std::vector<float>& out, int& channels, int& rate) {
  const WaveFormat& f = wave.format;
  out.clear();
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 384000) return false;
  const bool pcm = f.wFormatTag == 1, ieee = f.wFormatTag == 3;
  const int bits = f.wBitsPerSample;
  if (!(pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(ieee && (bits == 32 || bits == 64)))
    return false;
  const size_t bytesPerSample = static_cast<size_t>(bits / 8);
  // Frames are read at the size the bits give; a block align saying otherwise is refused.
  if (f.nBlockAlign != bytesPerSample * f.nChannels) return false;
  // Rounds down to whole frames: 10 bytes of 16-bit stereo give 5 samples, then 2 frames, so 4
  // samples are read and the last 2 bytes ignored.
  const size_t count = wave.samples.size() / bytesPerSample / f.nChannels * f.nChannels;
  if (count == 0) return false;
  out.resize(count);
  const uint8_t* p = wave.samples.data();
  for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
    float v = 0;
    if (pcm) {
      switch (bits) {
        // Unsigned with its middle at 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
        case 8: v = (static_cast<int>(p[0]) - 128) / 128.0f; break;
        case 16: v = static_cast<int16_t>(U16(p)) / 32768.0f; break;
        case 24: {
          // The three bytes go to the top of the word so that their sign bit lands in bit 31;
          // bytes 00 00 80 give -1.0.
          const int32_t s = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) |
                                                 (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 24));
          v = static_cast<float>(s / 2147483648.0);
          break;
        }
        default: v = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0); break;
      }
    } else if (bits == 32) {
      const uint32_t u = U32(p);
      std::memcpy(&v, &u, 4);
    } else {
      const uint64_t u = U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
      double d;
      std::memcpy(&d, &u, 8);
      v = static_cast<float>(d);
    }
    // Damaged float data (NaN, infinities, huge values) must not reach the mix.
    if (!(v >= -1.0f)) v = v != v ? 0.0f : -1.0f;
    // The lower test is written as a negation because NaN fails every comparison; it is caught
    // there and becomes 0.
    if (v > 1.0f) v = 1.0f;
    out[i] = v;
  }
  channels = f.nChannels;
  rate = static_cast<int>(f.nSamplesPerSec);
  return true;
}

// --- writer ------------------------------------------------------------------------------------

namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// RIFF header, an 18-byte "fmt " chunk for IEEE float, and the "data" chunk header.
constexpr size_t kFloatWavHeader = 12 + 8 + 18 + 8;

void FloatHeader(uint8_t* h, int rate, int channels, uint64_t frames) {
  const uint64_t data64 = frames * static_cast<uint64_t>(channels) * 4;
  // The cap leaves room for the 38 header bytes added below, so the RIFF size cannot wrap. Frames
  // beyond it are still written to the file but not counted in the header.
  const uint32_t data = data64 > 0xFFFFFF00u ? 0xFFFFFF00u : static_cast<uint32_t>(data64);
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, static_cast<uint32_t>(kFloatWavHeader - 8 + data));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 18);
  Put16(h + 20, 3);
  Put16(h + 22, static_cast<uint16_t>(channels));
  Put32(h + 24, static_cast<uint32_t>(rate));
  Put32(h + 28, static_cast<uint32_t>(rate * channels * 4));
  Put16(h + 32, static_cast<uint16_t>(channels * 4));
  Put16(h + 34, 32);
  Put16(h + 36, 0);
  std::memcpy(h + 38, "data", 4);
  Put32(h + 42, data);
}

}  // namespace

// A file still open here was not finished by Close, so the partial one is thrown away.
FloatWavWriter::~FloatWavWriter() {
  if (file_) {
    std::fclose(file_);
    std::remove(temp_.c_str());
  }
}

bool FloatWavWriter::Open(const std::string& nativePath, int rate, int channels) {
  path_ = nativePath;
  temp_ = nativePath + ".part";
  channels_ = channels;
  frames_ = 0;
  failed_ = false;
  file_ = std::fopen(temp_.c_str(), "wb");
  if (!file_) return false;
  uint8_t h[kFloatWavHeader];
  // Holds the header's place with zero frames until Close knows the count.
  FloatHeader(h, rate, channels, 0);
  rate_ = rate;
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
  return !failed_;
}

bool FloatWavWriter::Append(const float* interleaved, size_t frames) {
  if (!file_) return false;
  const size_t n = frames * static_cast<size_t>(channels_);
  // Little-endian on every machine this runs on; written as the bytes of the floats.
  if (std::fwrite(interleaved, sizeof(float), n, file_) != n) failed_ = true;
  frames_ += frames;
  return !failed_;
}

bool FloatWavWriter::Close() {
  if (!file_) return false;
  uint8_t h[kFloatWavHeader];
  FloatHeader(h, rate_, channels_, frames_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
  // Buffered samples may reach the disk only now, so the result of closing counts as a write. The
  // rename waits until the file is closed and complete.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) {
    std::remove(temp_.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp_, path_, ec);
  if (ec) {
    std::remove(temp_.c_str());
    return false;
  }
  return true;
}

}  // namespace zentrel
