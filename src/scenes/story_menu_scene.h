// The story menu (scene type 2), opened with cancel on the world map: save into a slot,
// switch autosave, go back to the map or to the title. States:
//   0 fade-in, 1 menu, 2 save, 3 autosave, 4 back to the map, 5 back to the title, 6 fade-out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "play/play_state.h"
#include "scenes/scene.h"

namespace zentrel {

struct GameFonts;

class cStoryMenuScene final : public cScene {
 public:
  enum State : int { kFadeIn = 0, kMenu = 1, kSave = 2, kAutoSave = 3, kBackToMap = 4, kToTitle = 5, kFadeOut = 6 };
  static constexpr int kMenuX = 264, kMenuY = 192;
  static constexpr int kSlotX = 152, kSlotY = 160;

  cStoryMenuScene(cSceneManager& manager, GameFonts* fonts);
  ~cStoryMenuScene() override;

  void Init() override;
  const std::vector<int>& shownItems() const { return m_vItems; }

 protected:
  int MenuKeyMask() const override { return 3; }
  void DrawPicture() override;

 private:
  void FadeInState() { MenuFadeIn(); }
  void MenuState();
  void SaveState();
  void AutoSaveState();
  void BackToMapState();
  void ToTitleState();
  void FadeOutState();
  void BeginFadeOut(SceneType next);
  void BackToMenu();
  std::string Text(int n) const;
  // The width of the menu box.
  int MenuWidth() const;
  // The menu buttons of a click on a choice box of texts at y (row: the row clicked).
  uint16_t ChoiceClick(int y, const std::vector<std::string>& texts, int& row) const;
  bool Save(int slot);

  GameFonts* m_pFonts;
  std::vector<int> m_vItems;
  int m_nFirstSlot = 0;
  std::array<SaveSlotInfo, cPlayState::kSlotCount> m_Slots{};
};

}  // namespace zentrel
