/*
 * Mixes music and sound voices into interleaved stereo floats. Calls such as Play, SetVolume and
 * FlushMusic only queue a request under the mutex; Render takes the whole queue, applies it in
 * order and then mixes. Music samples travel apart from the requests, through MusicRing, which one
 * writer and one reader share without a lock. A flush joins the two paths: it carries the ring
 * position that parts the old song from the new.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zentrel {

namespace {
// Both request lists reserve this much and Push never exceeds it, so neither reallocates after
// construction.
constexpr size_t kRequestCapacity = 4096;
}

float GainOfMillibels(int millibels) {
  if (millibels <= -10000) return 0.0f;
  if (millibels >= 0) return 1.0f;
  // 2000 millibels are a factor of 10 in amplitude: -2000 gives 0.1, -600 about 0.5.
  return static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

// --- music ring -----------------------------------------------------------------------------------

MusicRing::MusicRing(size_t frames) {
  // Rounded up to a power of two, 3000 to 4096 for instance, so that mask_ does the wrapping.
  // Positions themselves only grow, and their difference is the fill level.
  size_t n = 1;
  while (n < frames) n <<= 1;
  mask_ = n - 1;
  buffer_.assign(n * 2, 0.0f);
}

size_t MusicRing::Free() const {
  // For the writer: the acquire on read_ ensures that the reader is done with the frames counted
  // as free.
  return capacity() - static_cast<size_t>(write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
}

size_t MusicRing::Queued() const {
  return static_cast<size_t>(write_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed));
}

size_t MusicRing::Write(const float* stereo, size_t frames) {
  const uint64_t w = write_.load(std::memory_order_relaxed);
  const size_t n = std::min(frames, Free());
  for (size_t i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>((w + i) & mask_) * 2;
    buffer_[at] = stereo[i * 2];
    buffer_[at + 1] = stereo[i * 2 + 1];
  }
  // Published after the samples are in place, or the reader could take frames not yet written.
  write_.store(w + n, std::memory_order_release);
  return n;
}

size_t MusicRing::Read(float* stereo, size_t frames, uint64_t limit) {
  const uint64_t r = read_.load(std::memory_order_relaxed);
  size_t n = std::min(frames, Queued());
  // The limit is an absolute ring position, not a count: with r at 900 and a limit of 1000, at
  // most 100 frames come out.
  if (limit <= r) return 0;
  if (limit - r < n) n = static_cast<size_t>(limit - r);
  for (size_t i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>((r + i) & mask_) * 2;
    stereo[i * 2] = buffer_[at];
    stereo[i * 2 + 1] = buffer_[at + 1];
  }
  read_.store(r + n, std::memory_order_release);
  return n;
}

void MusicRing::DropBefore(uint64_t position) {
  const uint64_t r = read_.load(std::memory_order_relaxed);
  const uint64_t w = write_.load(std::memory_order_acquire);
  // Neither past the written end nor backwards, so read_ <= write_ holds even for a position
  // already played.
  const uint64_t to = std::min(position, w);
  if (to > r) read_.store(to, std::memory_order_release);
}

// --- mixer ------------------------------------------------------------------------------------------

Mixer::Mixer(int voiceCapacity, size_t musicRingFrames) : music_(musicRingFrames) {
  pending_.reserve(kRequestCapacity);
  work_.reserve(kRequestCapacity);
  voices_.resize(static_cast<size_t>(std::max(voiceCapacity, 1)));
  musicBlock_.resize(static_cast<size_t>(kMaxBlock) * 2);
}

int Mixer::NewVoice() {
  const int n = voiceCount_.load(std::memory_order_relaxed);
  if (n >= static_cast<int>(voices_.size())) return -1;
  // The count is read and stored in two steps, so voices have to be created by one thread at a
  // time.
  voiceCount_.store(n + 1, std::memory_order_release);
  return n;
}

void Mixer::Push(const Request& r) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pending_.size() >= kRequestCapacity) {
    ++dropped_;
    return;
  }
  pending_.push_back(r);
}

void Mixer::Play(int voice, const SoundSamples* samples, bool loop) {
  if (voice < 0 || !samples) return;
  Request r{Kind::Play};
  r.voice = voice;
  // Only the pointer is queued: the samples have to live as long as the voice may play them.
  r.samples = samples;
  r.loop = loop;
  Push(r);
}

void Mixer::Stop(int voice) {
  if (voice < 0) return;
  Request r{Kind::Stop};
  r.voice = voice;
  Push(r);
}

void Mixer::SetVolume(int voice, int millibels, int pan) {
  if (voice < 0) return;
  Request r{Kind::Volume};
  r.voice = voice;
  const float g = GainOfMillibels(millibels);
  // Pan weakens the opposite side only. At -600 with pan 2000, left is about 0.5 * 0.1 = 0.05 and
  // right stays 0.5.
  r.left = g * (pan > 0 ? GainOfMillibels(-pan) : 1.0f);
  r.right = g * (pan < 0 ? GainOfMillibels(pan) : 1.0f);
  Push(r);
}

void Mixer::StopAll() { Push(Request{Kind::StopAll}); }

void Mixer::SetMusicGain(float gain) {
  Request r{Kind::MusicGain};
  r.left = std::clamp(gain, 0.0f, 1.0f);
  Push(r);
}

void Mixer::FlushMusic() {
  Request r{Kind::FlushMusic};
  // Taken at the call, not in Apply: frames written in between belong to the next song and must
  // survive.
  r.position = music_.WritePosition();
  Push(r);
}

void Mixer::Apply(const Request& r) {
  const size_t n = static_cast<size_t>(voiceCount_.load(std::memory_order_acquire));
  switch (r.kind) {
    case Kind::Play:
      if (static_cast<size_t>(r.voice) < n) {
        Voice& v = voices_[static_cast<size_t>(r.voice)];
        v.samples = r.samples;
        v.pos = 0;
        v.loop = r.loop;
        // An empty looping sound would never leave the inner loop of RenderBlock, so it does not
        // count as playing.
        v.playing = r.samples->frames() > 0;
      }
      break;
    case Kind::Stop:
      if (static_cast<size_t>(r.voice) < n) voices_[static_cast<size_t>(r.voice)].playing = false;
      break;
    case Kind::Volume:
      if (static_cast<size_t>(r.voice) < n) {
        voices_[static_cast<size_t>(r.voice)].left = r.left;
        voices_[static_cast<size_t>(r.voice)].right = r.right;
      }
      break;
    case Kind::StopAll:
      for (size_t i = 0; i < n; ++i) voices_[i].playing = false;
      break;
    // Sets the target only, so a fade still running keeps the old song's gain.
    case Kind::MusicGain: musicTarget_ = r.left; break;
    case Kind::FlushMusic:
      flushTo_ = r.position;
      fadeLeft_ = kFadeFrames;
      break;
  }
}

void Mixer::Render(float* out, int frames) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_.swap(pending_);  // both keep their reserved capacity
  }
  for (const Request& r : work_) Apply(r);
  work_.clear();
  while (frames > 0) {
    // musicBlock_ holds no more than kMaxBlock frames, so longer requests are split.
    const int n = std::min(frames, kMaxBlock);
    RenderBlock(out, n);
    out += static_cast<size_t>(n) * 2;
    frames -= n;
  }
}

void Mixer::RenderBlock(float* out, int frames) {
  const size_t f = static_cast<size_t>(frames);
  // Music first. After a flush, what was queued before it fades out (at most kFadeFrames
  // of it; the rest is dropped).
  size_t faded = 0;
  if (fadeLeft_ > 0) {
    const size_t want = std::min(f, static_cast<size_t>(fadeLeft_));
    faded = music_.Read(musicBlock_.data(), want, flushTo_);
    for (size_t i = 0; i < faded; ++i) {
      // Reaches exactly 0 on the fade's last frame.
      const float g = musicGain_ * static_cast<float>(fadeLeft_ - static_cast<int>(i) - 1) / kFadeFrames;
      out[i * 2] = musicBlock_[i * 2] * g;
      out[i * 2 + 1] = musicBlock_[i * 2 + 1] * g;
    }
    // Fewer frames than wanted means the old song has run out, which ends the fade early.
    fadeLeft_ = faded < want ? 0 : fadeLeft_ - static_cast<int>(faded);
    if (fadeLeft_ == 0) music_.DropBefore(flushTo_);
  }
  // Then the music (silence where the ring ran dry), its gain moving linearly to the target.
  const size_t rest = fadeLeft_ > 0 ? 0 : f - faded;
  // While a fade goes on, rest is 0 and the new song waits; once it ends, the new song can start
  // within the same block.
  const size_t got = music_.Read(musicBlock_.data(), rest);
  std::fill(musicBlock_.begin() + static_cast<std::ptrdiff_t>(got * 2),
            musicBlock_.begin() + static_cast<std::ptrdiff_t>(rest * 2), 0.0f);
  // Spreads the change to avoid a click: from 1.0 to 0.5 over 500 frames, each step is -0.001.
  const float step = rest > 0 ? (musicTarget_ - musicGain_) / static_cast<float>(rest) : 0.0f;
  for (size_t i = 0; i < rest; ++i) {
    const float g = musicGain_ + step * static_cast<float>(i + 1);
    out[(faded + i) * 2] = musicBlock_[i * 2] * g;
    out[(faded + i) * 2 + 1] = musicBlock_[i * 2 + 1] * g;
  }
  for (size_t i = faded + rest; i < f; ++i) out[i * 2] = out[i * 2 + 1] = 0.0f;
  // Set outright so that rounding does not build up; a block that was all fade leaves the gain
  // alone.
  if (rest > 0) musicGain_ = musicTarget_;

  const size_t n = static_cast<size_t>(voiceCount_.load(std::memory_order_acquire));
  for (size_t k = 0; k < n; ++k) {
    Voice& v = voices_[k];
    if (!v.playing) continue;
    const float* s = v.samples->stereo.data();
    const size_t len = v.samples->frames();
    size_t i = 0;
    while (i < f) {
      // Stops at the end of the block or of the sound, whichever is nearer: a 100-frame loop fills
      // 250 frames as 100, 100 and 50, and the next block goes on at frame 50.
      const size_t take = std::min(f - i, len - v.pos);
      const float* src = s + v.pos * 2;
      float* dst = out + i * 2;
      for (size_t j = 0; j < take; ++j) {
        dst[j * 2] += src[j * 2] * v.left;
        dst[j * 2 + 1] += src[j * 2 + 1] * v.right;
      }
      i += take;
      v.pos += take;
      if (v.pos >= len) {
        v.pos = 0;
        if (!v.loop) {
          v.playing = false;
          break;
        }
      }
    }
  }
  // Clamped only after everything is summed, so a partial sum may pass 1.0 and still come back
  // into range.
  for (size_t i = 0; i < f * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int Mixer::PlayingVoices() const {
  int count = 0;
  const size_t n = static_cast<size_t>(voiceCount_.load(std::memory_order_acquire));
  // A queued Play counts only once Render has applied it; a sound that does not loop drops out
  // when RenderBlock reaches its end.
  for (size_t k = 0; k < n; ++k) count += voices_[k].playing ? 1 : 0;
  return count;
}

}  // namespace zentrel
