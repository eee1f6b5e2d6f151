// The title menu (scene type 0): the title picture and a vertical menu of the shown items of
// the system data's title menu list (new game, continue, challenge, free play, replay,
// options, quit). New game and continue first ask for a save slot. States:
//   0 fade-in, 1 menu, 2 new-game slot choice, 3 continue slot choice, 4 fade-out.
#pragma once

#include <array>
#include <vector>

#include "play/play_state.h"
#include "scenes/scene.h"

namespace zentrel {

struct GameFonts;
class cSystemData;
struct cSystemIni;

class cTitleScene final : public cScene {
 public:
  enum State : int { kFadeIn = 0, kMenu = 1, kNewGameSlot = 2, kContinueSlot = 3, kFadeOut = 4 };
  enum Item : int { kNewGame = 0, kContinue = 1, kChallenge = 2, kFreePlay = 3, kReplay = 4, kOptions = 5, kQuit = 6 };
  static constexpr int kRowStep = 32;
  static constexpr int kMenuY = 208;
  static constexpr int kSlotX = 152, kSlotY = 160;

  cTitleScene(cSceneManager& manager, GameFonts* fonts);
  ~cTitleScene() override;

  void Init() override;
  const std::vector<int>& shownItems() const { return m_vItems; }
  int menuX() const { return m_nMenuX; }

 protected:
  int MenuKeyMask() const override { return 3; }
  void DrawPicture() override;

 private:
  void FadeInState() { MenuFadeIn(); }
  void MenuState();
  void NewGameSlotState() { SlotState(true); }
  void ContinueSlotState() { SlotState(false); }
  void SlotState(bool newGame);
  void FadeOutState();
  void Choose(int item);
  void BeginFadeOut(SceneType next);
  // Whether the project keeps story games in save slots (its continue item is shown).
  bool UsesSaveSlots() const;

  GameFonts* m_pFonts;
  std::vector<int> m_vItems;  // indexes of the shown items, in order
  int m_nMenuX = 240;
  int m_nItemsWidth = 0;  // the widest item text
  int m_nFirstSlot = 0;  // the slot list's first visible row
  std::array<SaveSlotInfo, cPlayState::kSlotCount> m_Slots{};
};

// The shown title menu items: the list's shown flags, the replay item only when replays are
// on (Replay_On present and not 0); none shown gives item 0 alone.
std::vector<int> TitleMenuItems(const cSystemData& sys, const cSystemIni& ini);

}  // namespace zentrel
