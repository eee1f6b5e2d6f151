// Scenes: every screen of the game is a small state machine with a fade-in state, its
// working states and a fade-out state. A scene ends by naming the next scene and fading
// out; the switch happens at the start of the next frame.
#pragma once

#include <vector>

#include "render/fade.h"

namespace zentrel {

class cSceneManager;
struct DumpScene;

// The scenes, numbered as the program refers to them.
enum class SceneType : int {
  Title = 0,
  WorldMap = 1,
  StoryMenu = 2,
  Challenge = 3,
  FreePlay = 4,
  ReplayList = 5,
  StagePlay = 6,
  Options = 7,
};
inline constexpr int kSceneTypeCount = 8;
constexpr int Index(SceneType type) { return static_cast<int>(type); }
// "title menu", "world map" … ("?" for a number that names no scene).
const char* SceneName(SceneType type);

// What the player chose in the title menu (the chosen item's index); direct play is free
// play. Numbers above Replay may come from menus later.
enum class GameMode : int { NewGame = 0, Continue = 1, Challenge = 2, FreePlay = 3, Replay = 4 };
// Which ranking and save set a play belongs to.
enum class PlayKind : int { Story = 0, Challenge = 1, Direct = 2, Replay = 3 };

class cScene {
 public:
  using Handler = void (cScene::*)();

  explicit cScene(cSceneManager& manager, SceneType type) : m_manager(manager), m_Type(type) {}
  virtual ~cScene() = default;

  // One frame of the scene: Init on the first frame, then the current state's handler.
  virtual int Frame();
  virtual void Init() {}
  virtual void FadeIn() {}
  virtual void FadeOut() {}

  SceneType type() const { return m_Type; }
  // What the state dump shows of the scene beyond its type, state and menu cursor.
  virtual void DescribeForDump(DumpScene&) const {}
  int state() const { return m_nState; }
  // Enters a state (its sub-state starts at 0).
  void SetState(int state) {
    m_nState = state;
    m_nSubState = 0;
  }

 protected:
  // Menu scenes prepare the menu input of the first input device with their key mask first.
  virtual bool IsMenuScene() const { return true; }
  virtual int MenuKeyMask() const { return 0; }
  // Draws the scene's picture (used by the menu fades).
  virtual void DrawPicture() {}

  // The menu fades: one fade step per frame over the fade length.
  void MenuFadeIn();
  void MenuFadeOut();

  cSceneManager& m_manager;
  SceneType m_Type;
  int m_nState = -1;  // -1 = not yet initialised
  int m_nSubState = 0;
  std::vector<Handler> m_handlers;  // 0 = FadeIn, last = FadeOut, between: working states
  PaletteFade m_fade;
};

}  // namespace zentrel
