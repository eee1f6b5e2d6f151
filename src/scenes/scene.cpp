/*
 * Drives a scene one frame at a time: Init once, then the handler that the state number selects.
 * The menu input is prepared before either runs, and a fatal error ends the frame early.
 */
#include "scenes/scene.h"

#include <exception>

#include "scenes/scene_manager.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "render/dd.h"

namespace zentrel {

const char* SceneName(SceneType type) {
  static const char* const kNames[kSceneTypeCount] = {"title menu", "world map",     "story menu", "challenge",
                                                      "free play",  "replay list", "stage play", "options"};
  const int i = Index(type);
  return i >= 0 && i < kSceneTypeCount ? kNames[i] : "?";
}

int cScene::Frame() {
  if (g_bFatalError) return 0;
  if (IsMenuScene() && m_manager.services().prepareMenuInput) m_manager.services().prepareMenuInput(MenuKeyMask());
  if (m_nState == -1) {
    try {
      Init();
    } catch (const std::exception& e) {
      TracePrintf("%s", e.what());
      FatalClose();
    }
    // Leaving state -1 even after a failed Init keeps Init from running twice.
    SetState(0);
    if (g_bFatalError) return 0;
  }
  if (m_nState >= 0 && static_cast<size_t>(m_nState) < m_handlers.size()) (this->*m_handlers[m_nState])();
  return 1;
}

void cScene::MenuFadeIn() {
  DrawPicture();
  if (m_fade.StepIn(&g_BackBuffer, m_manager.fadeLength)) SetState(1);
}

void cScene::MenuFadeOut() {
  if (m_fade.StepOut(&g_BackBuffer, m_manager.fadeLength)) {
    DDFillSurface(&g_BackBuffer, 16);
    m_manager.menuCursor.Reset();
    m_manager.previousType = m_Type;
    // The manager compares this with its scenes at the start of its next frame and destroys this
    // one there, so the running handler can still return normally.
    m_manager.currentType = m_manager.nextType;
  }
}

}  // namespace zentrel
