/*
 * Produces music as stereo float frames at kMixRate on demand: a caller asks Render for frames,
 * and a short count means the music is over. For MIDI, a MidiSynth has to be opened first and
 * outlive its players, since MidiPlayer keeps only the raw synth pointer and sends its events into
 * channel state that players on that synth share. For Ogg Vorbis, decoded frames wait in a small
 * buffer until they are copied out or put through the resampler. Both players track their own
 * position and jump back inside Render, so a looping piece fills a request across the joint.
 */
#include "sound/music_source.h"

#include <fluidsynth.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {

// --- synthesiser ------------------------------------------------------------------------------------

MidiSynth::~MidiSynth() {
  // The synthesiser goes before the settings it was built from, because FluidSynth needs the
  // settings to outlive it. After a failed Open either pointer may still be null.
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

bool MidiSynth::Open(const std::string& soundfont, std::string& error) {
  // FluidSynth's own messages would go to standard error; the caller reports failures.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
  settings_ = new_fluid_settings();
  if (!settings_) {
    error = "FluidSynth settings cannot be made";
    return false;
  }
  // These have to be set before new_fluid_synth, which reads them while building the synthesiser.
  // Turning the thread-safe API off removes FluidSynth's own locking, so calls on this synthesiser
  // must not overlap between threads. With dynamic sample loading, a preset's samples are read
  // when a channel selects it, so a program change can cost file reading.
  fluid_settings_setnum(settings_, "synth.sample-rate", kMixRate);
  fluid_settings_setnum(settings_, "synth.gain", 0.4);
  fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
  fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  synth_ = new_fluid_synth(settings_);
  if (!synth_) {
    error = "FluidSynth cannot be started";
    return false;
  }
  // The final 1 resets the channels' presets so that they pick up the new font. On failure synth_
  // stays set until the destructor, so the return value, not synth(), tells whether a font is
  // loaded.
  if (fluid_synth_sfload(synth_, soundfont.c_str(), 1) == FLUID_FAILED) {
    error = "the soundfont " + soundfont + " cannot be loaded";
    return false;
  }
  return true;
}

std::string FindSoundFont(const std::string& setting) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The project's own, first by name.
  std::vector<std::string> own;
  const std::string bgm = NativePath("bgm");
  // With the error code passed, a missing or unreadable folder gives an empty loop here instead of
  // an exception, and the search goes on.
  for (const auto& e : fs::directory_iterator(bgm, ec)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if ((ext == ".sf2" || ext == ".sf3") && e.is_regular_file(ec)) own.push_back(e.path().string());
  }
  if (!own.empty()) {
    // Directory order is unspecified; sorting makes the choice the same on each run with the same
    // files.
    std::sort(own.begin(), own.end());
    return own.front();
  }
  if (!setting.empty()) {
    const std::string p = NativePath(setting);
    // A setting that names no regular file is passed over silently, and the system paths are
    // tried.
    if (fs::is_regular_file(p, ec)) return p;
  }
  for (const char* p : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                        "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                        "/usr/share/soundfonts/default.sf2", "/usr/share/soundfonts/FluidR3_GM.sf2"}) {
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}

// --- MIDI player ------------------------------------------------------------------------------------

MidiPlayer::MidiPlayer(MidiSynth& synth, MidiSong song, bool loop)
    : synth_(synth.synth()), song_(std::move(song)), loop_(loop) {
  endSample_ = static_cast<int64_t>(std::llround(song_.endSeconds * kMixRate));
  // A new song starts from the synthesiser's initial state (programs, controllers).
  if (synth_) fluid_synth_system_reset(synth_);
}

// Rounds the event's absolute time, not the gap since the previous event, so rounding errors do
// not add up over a long song. At 48000 frames per second, 1.5 s is sample 72000.
int64_t MidiPlayer::SampleOf(const MidiEvent& e) const { return static_cast<int64_t>(std::llround(e.seconds * kMixRate)); }

// Splits the status byte into message type (high four bits) and channel (low four): 0x93 is a
// note-on for channel 3.
void MidiPlayer::Dispatch(const MidiEvent& e) {
  const int ch = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth_, ch, e.data1); break;
    case 0x90:
      // In MIDI, a note-on with velocity 0 means note-off.
      if (e.data2 == 0) fluid_synth_noteoff(synth_, ch, e.data1);
      else fluid_synth_noteon(synth_, ch, e.data1, e.data2);
      break;
    case 0xA0: fluid_synth_key_pressure(synth_, ch, e.data1, e.data2); break;
    case 0xB0: fluid_synth_cc(synth_, ch, e.data1, e.data2); break;
    case 0xC0: fluid_synth_program_change(synth_, ch, e.data1); break;
    case 0xD0: fluid_synth_channel_pressure(synth_, ch, e.data1); break;
    // Joins two 7-bit halves, low half first: data1 0 and data2 64 give 8192, the centre of the
    // 14-bit range.
    case 0xE0: fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7)); break;
    default: break;  // system exclusive and meta events: nothing to send
  }
}

// Alternates between sending the events that are due and synthesising up to the next one, so
// events take effect on their exact sample and not at block edges. With an event at sample 100 and
// 1024 frames asked from sample 0, it renders 100 frames, dispatches, then renders the other 924.
size_t MidiPlayer::Render(float* out, size_t frames) {
  if (!synth_ || ended_) return 0;
  size_t made = 0;
  while (made < frames) {
    const bool atEnd = next_ >= song_.events.size();
    // An event timed after the song's end is pulled back to the end, so it is still sent before
    // the song stops or loops.
    const int64_t due = atEnd ? endSample_ : std::min(SampleOf(song_.events[next_]), endSample_);
    if (due <= sample_) {
      if (atEnd) {
        // The last tick: a full stop, then from the start again when looping.
        fluid_synth_all_notes_off(synth_, -1);
        // The length check also keeps a looping song of length 0 from spinning here: its end would
        // be due again at once, with no frame made.
        if (!loop_ || endSample_ <= 0) {
          ended_ = true;
          return made;
        }
        // Only the position is rewound. The synthesiser is not reset, so programs and controllers
        // carry over into the next pass until the song's events set them again.
        next_ = 0;
        sample_ = 0;
        continue;
      }
      Dispatch(song_.events[next_++]);
      continue;
    }
    // At least 1, since due is past sample_ and made is below frames; each pass therefore moves
    // forward.
    const int n = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(frames - made), due - sample_));
    // Left and right go into the same interleaved buffer: they start one float apart and each
    // steps by two.
    fluid_synth_write_float(synth_, n, out, static_cast<int>(made * 2), 2, out, static_cast<int>(made * 2 + 1), 2);
    made += static_cast<size_t>(n);
    sample_ += n;
  }
  return made;
}

// --- Ogg Vorbis -------------------------------------------------------------------------------------

namespace {

// Pulls a Vorbis file through a buffer of at most kBlock frames. eof_ means that the decoder has
// nothing more to give; ended_ means that the output is finished too, which can come later because
// the resampler still holds a tail.
class OggPlayer final : public MusicSource {
 public:
  ~OggPlayer() override {
    if (open_) ov_clear(&vf_);
  }

  bool Open(const std::string& path, bool loop, std::string& why) {
    std::FILE* f = OpenFile(path, "rb");
    if (!f) {
      why = "the file cannot be opened";
      return false;
    }
    // When this fails, vorbisfile leaves the file with the caller, so it is closed here. After
    // success ov_clear closes it, also when a later check in Open fails.
    if (ov_open_callbacks(f, &vf_, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
      std::fclose(f);
      why = "not an Ogg Vorbis file";
      return false;
    }
    open_ = true;  // vf_ owns the file now
    const vorbis_info* info = ov_info(&vf_, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 384000) {
      why = "an Ogg Vorbis stream without a usable format";
      return false;
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    loop_ = loop;
    ReadLoopPoints();
    if (rate_ != kMixRate) {
      resampler_ = std::make_unique<StreamResampler>(rate_);
      if (!resampler_->ok()) {
        why = "the rate converter cannot be made";
        return false;
      }
    }
    // Sized once for a full block; Decode writes into it without growing it.
    in_.resize(kBlock * 2);
    return true;
  }

  size_t Render(float* out, size_t frames) override {
    size_t made = 0;
    while (made < frames && !ended_) {
      // Decode fills in_ from its start, so it runs only when the buffer is empty. It sets eof_
      // without adding frames, so no unread input is left at that moment.
      if (inCount_ == 0 && !eof_) Decode();
      if (!resampler_) {
        const size_t n = std::min(frames - made, inCount_);
        std::memcpy(out + made * 2, in_.data(), n * 2 * sizeof(float));
        Consume(n);
        made += n;
        if (inCount_ == 0 && eof_) ended_ = true;
        continue;
      }
      long used = 0, gen = 0;
      if (!resampler_->Process(in_.data(), static_cast<long>(inCount_), out + made * 2,
                               static_cast<long>(frames - made), eof_, used, gen)) {
        ended_ = true;
        break;
      }
      Consume(static_cast<size_t>(used));
      made += static_cast<size_t>(gen);
      // After the last input, Process keeps being called with no frames and eof_ set until it
      // makes nothing more; stopping earlier would cut off the filter's tail.
      if (eof_ && inCount_ == 0 && gen == 0) ended_ = true;
    }
    return made;
  }

 private:
  static constexpr size_t kBlock = 2048;

  // Reads loop points in frames at the file's own rate, before resampling. LOOPSTART=1000 and
  // LOOPLENGTH=5000 give a loop from 1000 up to, not including, 6000. A start at or past the
  // file's end is ignored, and a length counts only with a valid start.
  void ReadLoopPoints() {
    const vorbis_comment* c = ov_comment(&vf_, -1);
    if (!c) return;
    long long start = -1, length = -1;
    for (int i = 0; i < c->comments; ++i) {
      const std::string s(c->user_comments[i], static_cast<size_t>(c->comment_lengths[i]));
      auto value = [&](const char* key, long long& v) {
        const size_t k = std::strlen(key);
        // Matches the key in either case and needs at least one character after the equals sign.
        // When a key is repeated, the last one wins.
        if (s.size() > k + 1 && strncasecmp(s.c_str(), key, k) == 0 && s[k] == '=') v = std::atoll(s.c_str() + k + 1);
      };
      value("LOOPSTART", start);
      value("LOOPLENGTH", length);
    }
    const long long total = ov_pcm_total(&vf_, -1);
    if (start >= 0 && (total < 0 || start < total)) loopStart_ = start;
    if (loopStart_ >= 0 && length > 0) loopEnd_ = loopStart_ + length;
  }

  void Consume(size_t n) {
    // The ranges can overlap when part of the block remains, which memmove allows and memcpy does
    // not. n must not exceed inCount_.
    std::memmove(in_.data(), in_.data() + n * 2, (inCount_ - n) * 2 * sizeof(float));
    inCount_ -= n;
  }

  // Decodes the next block (interleaved stereo at the file's rate) into in_.
  void Decode() {
    // The limit bounds the work of one call on a stream full of gaps. If in_ is still empty
    // afterwards, Render calls again.
    for (int tries = 0; tries < 64 && inCount_ == 0; ++tries) {
      long want = static_cast<long>(kBlock);
      // Stops the read exactly at the loop end: with loopEnd_ 6000 and position_ 5000, 1000 frames
      // are asked for. At the loop end itself want is 0, which is handled below like the end of
      // the file.
      if (loopEnd_ > 0) want = static_cast<long>(std::min<long long>(want, loopEnd_ - position_));
      float** pcm = nullptr;
      int section = 0;
      long got = want > 0 ? ov_read_float(&vf_, &pcm, static_cast<int>(want), &section) : 0;
      if (got == OV_HOLE) continue;  // a gap in the stream: go on after it
      if (got < 0) {
        if (!reported_) ReportPrintf("Ogg: a damaged stream ends the music (error %ld)", got);
        reported_ = true;
        eof_ = true;
        return;
      }
      if (got == 0) {
        // The end (or the loop end): back to the loop start, at most once per block.
        if (!loop_ || producedSinceLoop_ == 0 || ov_pcm_seek(&vf_, std::max(0LL, loopStart_)) != 0) {
          eof_ = true;
          return;
        }
        position_ = std::max(0LL, loopStart_);
        producedSinceLoop_ = 0;
        continue;
      }
      for (long i = 0; i < got; ++i) {
        in_[static_cast<size_t>(i) * 2] = pcm[0][i];
        // Mono goes to both sides; with more than two channels only the first two are heard.
        in_[static_cast<size_t>(i) * 2 + 1] = channels_ > 1 ? pcm[1][i] : pcm[0][i];
      }
      inCount_ = static_cast<size_t>(got);
      position_ += got;
      producedSinceLoop_ += got;
    }
  }

  OggVorbis_File vf_{};
  bool open_ = false;
  int channels_ = 2, rate_ = kMixRate;
  bool loop_ = false, eof_ = false, ended_ = false, reported_ = false;
  long long loopStart_ = -1, loopEnd_ = -1, position_ = 0, producedSinceLoop_ = 0;
  std::unique_ptr<StreamResampler> resampler_;
  std::vector<float> in_;
  size_t inCount_ = 0;
};

}  // namespace

std::unique_ptr<MusicSource> OpenOggPlayer(const std::string& path, bool loop, std::string& why) {
  auto p = std::make_unique<OggPlayer>();
  if (!p->Open(path, loop, why)) return nullptr;
  return p;
}

}  // namespace zentrel
