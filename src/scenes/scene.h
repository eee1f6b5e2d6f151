// Scenes: every screen of the game is a small state machine with a fade-in state, its
// working states and a fade-out state. A scene ends by naming the next scene and fading
// out; the switch happens at the start of the next frame.
#pragma once

#include <vector>

#include "render/fade.h"

namespace zentrel {

class cSceneManager;

enum SceneType {
  kSceneTitle = 0,
  kSceneWorldMap = 1,
  kSceneStoryMenu = 2,
  kSceneChallenge = 3,
  kSceneFreePlay = 4,
  kSceneReplayList = 5,
  kSceneStagePlay = 6,
  kSceneOptions = 7,
  kSceneTypeCount = 8,
};

const char* SceneName(int type);

class cScene {
 public:
  using Handler = void (cScene::*)();

  explicit cScene(cSceneManager& manager, int type) : m_manager(manager), m_nType(type) {}
  virtual ~cScene() = default;

  // One frame of the scene: Init on the first frame, then the current state's handler.
  virtual int Frame();
  virtual void Init() {}
  virtual void FadeIn() {}
  virtual void FadeOut() {}

  int type() const { return m_nType; }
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
  int m_nType;
  int m_nState = -1;  // -1 = not yet initialised
  int m_nSubState = 0;
  std::vector<Handler> m_handlers;  // 0 = FadeIn, last = FadeOut, between: working states
  PaletteFade m_fade;
};

}  // namespace zentrel
