// The scene shown for a scene number that names no screen (and a stand-in in the scene
// tests): a test picture (colour bars, a grey ramp and a checkerboard) with the scene's name,
// with the normal fades, and the music of the scene's slot. Decide or cancel (or a click)
// goes back to the title, so that a player is never stuck.
#pragma once

#include "scenes/scene.h"

namespace zentrel {

class Font;

class PlaceholderScene final : public cScene {
 public:
  PlaceholderScene(cSceneManager& manager, SceneType type, Font* font);

 protected:
  void Init() override;
  void DrawPicture() override;

 private:
  void FadeInState() { MenuFadeIn(); }
  void Show();
  void FadeOutState() {
    DrawPicture();
    MenuFadeOut();
  }

  Font* m_font;
};

// The music slot of a scene type (0 title, 1 world map and story menu, 2 challenge, 3 free
// play, 4 replay list, 5 options); −1 for the stage play scene, which has its own.
int SceneMusicSlot(SceneType type);

// Draws the test picture into the back buffer (also used by tests to know what to expect).
void DrawTestPicture(Font* font, const char* label);

// The eight colour bars of the test picture, left to right (each 80 dots wide, rows 0-239).
inline constexpr unsigned kTestBars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                          0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};

}  // namespace zentrel
