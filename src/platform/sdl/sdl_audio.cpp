/*
 * Plays sound through SDL's callback interface. OpenSdlAudio builds an SdlAudio and calls Open
 * once; from then on SDL calls Fill, which passes the buffer to the caller's callback. The
 * callback runs on SDL's audio thread, so whatever it shares with the rest of the program needs
 * its own synchronisation.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstring>
#include <type_traits>

namespace zentrel {
namespace {

// The format record SDL_OpenAudioDevice takes (its third parameter's type).
template <class F>
struct DesiredFormatOf;
// Matches SDL_OpenAudioDevice's pointer type and takes its third parameter, stripping the pointer
// and then the const to leave the plain struct.
template <class R, class A, class B, class C, class... Rest>
struct DesiredFormatOf<R (*)(A, B, C, Rest...)> {
  using type = std::remove_const_t<std::remove_pointer_t<C>>;
};
using DeviceFormat = DesiredFormatOf<decltype(&SDL_OpenAudioDevice)>::type;

class SdlAudio final : public AudioOutput {
 public:
  explicit SdlAudio(AudioCallback callback) : callback_(std::move(callback)) {}
  ~SdlAudio() override {
    // The device closes first: Fill uses this object, so callbacks must have ended before its
    // members go.
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(int rate, int maxFrames, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    // Set only after a successful start, so the destructor gives back exactly what was taken, also
    // when opening the device fails below.
    subsystem_ = true;
    DeviceFormat want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(maxFrames);
    want.callback = &SdlAudio::Fill;
    want.userdata = this;
    DeviceFormat have{};
    // No changes allowed: SDL converts our 48 kHz stereo float to what the device plays.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      error = SDL_GetError();
      return false;
    }
    rate_ = have.freq;
    frames_ = have.samples;
    // A newly opened SDL device is paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  int rate() const override { return rate_; }
  int bufferFrames() const override { return frames_; }

 private:
  static void Fill(void* self, Uint8* stream, int bytes) {
    auto* a = static_cast<SdlAudio*>(self);
    // A frame is two floats, 8 bytes: a 4096-byte buffer holds 512 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (a->callback_) a->callback_(reinterpret_cast<float*>(stream), frames);
    else std::memset(stream, 0, static_cast<size_t>(bytes));
  }

  AudioCallback callback_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  int rate_ = 0, frames_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudio(int rate, int maxFrames, AudioCallback callback, std::string& error) {
  auto audio = std::make_unique<SdlAudio>(std::move(callback));
  if (!audio->Open(rate, maxFrames, error)) return nullptr;
  return audio;
}

}  // namespace zentrel
