// WAV files: the RIFF reader of sound effects, the conversion of their samples to the
// mixer's format, and a writer for float WAV files (the audio dump).
//
// A sound effect file is a RIFF "WAVE" file with a "fmt " chunk of at least 14 bytes and
// no extra format bytes (the extensible format is refused) and a non-empty "data" chunk.
// Samples are played when they are PCM of 8 (unsigned), 16, 24 or 32 bits or IEEE float of
// 32 or 64 bits, mono or stereo, at any rate.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace zentrel {

// The 18-byte format record, exactly as the file's format chunk holds it.
struct WaveFormat {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};

// A WAV file's samples while it is being loaded.
struct WAVEDATA {
  std::vector<uint8_t> samples;  // the "data" chunk's bytes
  uint32_t size = 0;             // its byte count
  WaveFormat format;
};

// Why a WAV file was refused. NotRiff and BadFormat have the program's messages; the others
// (a file that cannot be read among them) are refused without one of their own.
enum class WaveError { None, Missing, NotRiff, NoFormat, BadFormat, NoData, Truncated };

// Parses a whole file's bytes. False with the reason in err.
bool ParseWave(std::span<const uint8_t> bytes, WAVEDATA& wave, WaveError& err);

// Reads a file (project path form). False on failure; the two refusals that have the
// program's messages write them to the report log (with the path), the others write
// nothing (the caller reports them). err (if given) says why.
bool WaveLoad(const std::string& path, WAVEDATA& wave, WaveError* err = nullptr);
// WaveLoad without the report log: the caller writes WaveRefusalMessage (safe off the frame
// thread: it touches no shared state but the path cache, which is locked).
bool WaveRead(const std::string& path, WAVEDATA& wave, WaveError& err);
// The report-log line of a refusal that has the program's message (NotRiff, BadFormat);
// "" for the others.
std::string WaveRefusalMessage(WaveError err, const std::string& path);
void WaveFree(WAVEDATA& wave);

inline constexpr const char* kWaveNotRiffMessage = "%s の読み込みに失敗しました…\n不正なファイルです。";
inline constexpr const char* kWaveBadFormatMessage =
    "%s の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。"
    "本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。";

// The samples as interleaved float (−1…1), one or two channels as in the file. False when
// the sample format is not one that plays (format tag, bits, channels, block align, rate).
bool DecodeWaveSamples(const WAVEDATA& wave, std::vector<float>& out, int& channels, int& rate);

// Writes a float WAV file incrementally: Open, Append any number of times, Close patches
// the sizes. The file appears under its name only when Close succeeds (written to a
// temporary name first), so an older file is never left half-overwritten.
class FloatWavWriter {
 public:
  ~FloatWavWriter();
  bool Open(const std::string& nativePath, int rate, int channels);
  bool Append(const float* interleaved, size_t frames);
  bool Close();
  bool isOpen() const { return file_ != nullptr; }
  uint64_t frames() const { return frames_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_, temp_;
  int channels_ = 2;
  int rate_ = 48000;
  uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace zentrel
