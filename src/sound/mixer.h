// The mixer: sound-effect voices and one music stream summed into 48 kHz stereo float.
//
// Two threads meet here. The frame thread starts, stops and sets the volume of voices and
// queues music; the audio thread (the device's callback; in headless runs the frame thread
// itself) renders. Requests go through a short mutex-guarded queue that never allocates
// while the audio thread holds it; music goes through a single-producer single-consumer
// ring without locks. Render never allocates, never blocks for longer than that queue swap
// and never reads files.
//
// Voices play samples they do not own: the sound table keeps every SoundSamples alive
// until the mixer no longer renders (the device is closed first at shutdown).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sound/resample.h"

namespace zentrel {

// The samples of one sound in the mixer's format (interleaved stereo at kMixRate), one
// copy however many voices play it.
struct SoundSamples {
  std::vector<float> stereo;
  size_t frames() const { return stereo.size() / 2; }
};

// Volume in hundredths of a decibel (−10000 silent … 0 full) as a linear gain.
float GainOfMillibels(int millibels);

// Interleaved stereo frames from one producer to one consumer, without locks. Positions
// count frames since the ring was made, so a consumer can drop exactly what was queued
// before a given point.
class MusicRing {
 public:
  explicit MusicRing(size_t frames);  // rounded up to a power of two
  size_t capacity() const { return mask_ + 1; }
  // Producer side.
  size_t Free() const;
  size_t Write(const float* stereo, size_t frames);
  uint64_t WritePosition() const { return write_.load(std::memory_order_relaxed); }
  // Consumer side.
  size_t Queued() const;
  // Reads up to `frames` frames, none at or after position `limit`; the frames read.
  size_t Read(float* stereo, size_t frames, uint64_t limit = UINT64_MAX);
  void DropBefore(uint64_t position);         // skips what was written before position

 private:
  std::vector<float> buffer_;
  size_t mask_;
  std::atomic<uint64_t> write_{0}, read_{0};
};

class Mixer {
 public:
  static constexpr int kMaxBlock = 1024;  // frames rendered in one pass (larger requests loop)

  explicit Mixer(int voiceCapacity = 1024, size_t musicRingFrames = 16384);

  // --- frame thread ---------------------------------------------------------------------------
  // A new voice (silent, full volume, centre); −1 when all are taken.
  int NewVoice();
  // Plays samples on a voice from their start (a playing voice is restarted).
  void Play(int voice, const SoundSamples* samples, bool loop);
  void Stop(int voice);
  // Volume (hundredths of a decibel) and pan (hundredths of a decibel; negative attenuates
  // the right side, positive the left).
  void SetVolume(int voice, int millibels, int panMillibels = 0);
  void StopAll();
  // The music stream's gain (applied smoothly over the next block).
  void SetMusicGain(float gain);
  // Drops every music frame queued so far: the next block fades what was playing out over
  // its first kFadeFrames (no click), then plays only what was queued after the flush.
  void FlushMusic();
  static constexpr int kFadeFrames = 240;  // 5 ms
  MusicRing& music() { return music_; }
  // Requests that could not be queued since the start (the queue was full).
  int droppedRequests() const { return dropped_; }

  // --- audio thread -----------------------------------------------------------------------------
  // Renders frames of stereo output (2 × frames floats), clipped to −1…1.
  void Render(float* out, int frames);
  // Voices playing now (read on the audio thread or when no audio thread runs).
  int PlayingVoices() const;

 private:
  enum class Kind : uint8_t { Play, Stop, Volume, StopAll, MusicGain, FlushMusic };
  struct Request {
    Kind kind;
    bool loop = false;
    int voice = 0;
    const SoundSamples* samples = nullptr;
    float left = 1, right = 1;
    uint64_t position = 0;
  };
  struct Voice {
    const SoundSamples* samples = nullptr;
    size_t pos = 0;
    float left = 1, right = 1;
    bool playing = false, loop = false;
  };
  void Push(const Request& r);
  void Apply(const Request& r);
  void RenderBlock(float* out, int frames);

  std::mutex mutex_;
  std::vector<Request> pending_, work_;  // capacity reserved once; swapped under the mutex
  int dropped_ = 0;
  std::vector<Voice> voices_;  // audio thread's state
  std::atomic<int> voiceCount_{0};
  MusicRing music_;
  std::vector<float> musicBlock_;
  float musicGain_ = 1, musicTarget_ = 1;
  uint64_t flushTo_ = 0;  // the music before this position is fading out
  int fadeLeft_ = 0;      // frames of that fade still to play
};

}  // namespace zentrel
