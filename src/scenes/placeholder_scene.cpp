/*
 * Runs a three-state test screen: fade in, wait for input, fade out. The base class's fade-in
 * moves to state 1 and Show moves to state 2, so the handlers must stay in that order. Show names
 * the next scene before it starts the fade, because the end of the fade-out copies that name. The
 * drawing is a free function that needs no scene.
 */
#include "scenes/placeholder_scene.h"

#include <string>

#include "input/pad.h"
#include "render/dd.h"
#include "platform/cp932.h"
#include "render/font.h"
#include "scenes/scene_manager.h"

namespace zentrel {

PlaceholderScene::PlaceholderScene(cSceneManager& manager, SceneType type, Font* font)
    : cScene(manager, type), m_font(font) {
  m_handlers = {static_cast<Handler>(&PlaceholderScene::FadeInState), static_cast<Handler>(&PlaceholderScene::Show),
                static_cast<Handler>(&PlaceholderScene::FadeOutState)};
}

int SceneMusicSlot(SceneType type) {
  switch (type) {
    case SceneType::Title: return 0;
    case SceneType::WorldMap:
    case SceneType::StoryMenu: return 1;
    case SceneType::Challenge: return 2;
    case SceneType::FreePlay: return 3;
    case SceneType::ReplayList: return 4;
    case SceneType::Options: return 5;
    default: return -1;
  }
}

void PlaceholderScene::Init() {
  // The scene's music: the slot's own file while the system data's tune numbers are not read.
  const int slot = SceneMusicSlot(m_Type);
  if (slot >= 0 && m_manager.services().slotMusic) m_manager.services().slotMusic(slot);
}

void PlaceholderScene::Show() {
  DrawPicture();
  const cPad& pad = m_manager.Pad(0);
  const bool leave = (pad.m_wButton & (kMenuDecide | kMenuCancel)) || m_manager.click.choose || m_manager.click.cancel;
  // On the title type the input is ignored. The manager keeps a scene whose type does not change,
  // so a fade from title to title would leave this object in its fade-out state.
  if (!leave || m_Type == SceneType::Title) return;
  m_manager.PlaySound(2);
  m_manager.nextType = SceneType::Title;
  m_fade.Reset();
  SetState(2);
}

void PlaceholderScene::DrawPicture() { DrawTestPicture(m_font, SceneName(m_Type)); }

void DrawTestPicture(Font* font, const char* label) {
  for (int i = 0; i < 8; ++i) DDFillRectRGB(&g_BackBuffer, i * 80, 0, 80, 240, kTestBars[i]);
  // A grey ramp of 32 steps.
  for (int i = 0; i < 32; ++i) {
    // Step 0 gives 0, step 1 gives 8 and step 31 gives 255; the 32 steps of 20 dots fill the
    // 640-dot width.
    const uint32_t v = static_cast<uint32_t>(i * 255 / 31);
    DDFillRectRGB(&g_BackBuffer, i * 20, 240, 20, 80, 0xFF000000u | v << 16 | v << 8 | v);
  }
  // A checkerboard of 16-dot squares.
  for (int y = 320; y < 480; y += 16)
    for (int x = 0; x < 640; x += 16)
      DDFillRectRGB(&g_BackBuffer, x, y, 16, 16, ((x + y) / 16) % 2 ? 0xFF303030u : 0xFF909090u);
  DDFillRectRGB(&g_BackBuffer, 160, 360, 320, 80, 0xFF101040u);
  if (font && font->ok()) {
    int w = 0, h = 0;
    const std::string text = Utf8ToCp932(std::string("zentrel4 - ") + label);
    font->SetColourRGB(0xFFFFFFFFu);
    font->Measure(text, w, h);
    // Centres the text on (320, 400), the middle of the dark box.
    font->Print(&g_BackBuffer, 320 - w / 2, 400 - h / 2, text);
  }
}

}  // namespace zentrel
