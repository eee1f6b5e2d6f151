// The SDL platform's text input: off until a text field asks for it, typed text reported as
// TextInput events with the UTF-8 text.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace zentrel {
namespace {

TEST(SdlTextInput, TypedTextArrivesAsEventsAndInputIsOnOnlyWhenAsked) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string error;
  std::unique_ptr<Platform> p = CreateSdlPlatform(error);
  ASSERT_TRUE(p) << error;
  EXPECT_FALSE(SDL_IsTextInputActive()) << "off while no text field is open";
  p->SetTextInput(true);
  EXPECT_TRUE(SDL_IsTextInputActive());

  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, "B\xC3\xB6");  // "Bö"
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  std::vector<PlatformEvent> events;
  p->PumpEvents(events);
  bool seen = false;
  for (const PlatformEvent& ev : events)
    if (ev.type == WindowEvent::TextInput) {
      seen = true;
      EXPECT_EQ(ev.text, "B\xC3\xB6");
    }
  EXPECT_TRUE(seen);

  p->SetTextInput(false);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace zentrel
