#include "scenes/scene_manager.h"

#include <algorithm>
#include <exception>
#include <new>

#include "data/settings.h"
#include "platform/clock.h"
#include "platform/dev_log.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "render/dd.h"
#include "render/font.h"
#include "script/script_env.h"

namespace zentrel {

cSceneManager::cSceneManager(const ProjectData& project, SceneFactory factory, FrameServices services)
    : commonVariables(MakeCommonVariables()),
      m_project(project),
      m_factory(std::move(factory)),
      m_services(std::move(services)) {}

cPad& cSceneManager::Pad(int n) {
  if (n >= 0 && static_cast<size_t>(n) < m_services.pads.size()) return m_services.pads[static_cast<size_t>(n)];
  m_noInput = cPad{};  // whatever a scene did to it last time is gone
  return m_noInput;
}

cSceneManager::~cSceneManager() { DestroyAll(); }

void cSceneManager::DestroyAll() {
  for (auto& s : m_scenes) s.reset();
}

int cSceneManager::Frame() {
  Clock& clock = *m_services.clock;
  // Pacing happens in the present step.
  ++m_frameCounter;
  m_workTimer.Start(clock);
  // Surfaces of the software renderer are never lost: nothing to restore.

  if (m_services.pollInput) {
    const bool inMainPlay = stagePlayScene() && currentType == SceneType::StagePlay &&
                            stagePlayScene()->state() == 2;  // the play state
    // The pad re-scan option, as the options screen left it.
    const bool everyFrame = m_services.option ? m_services.option->m_bPadRescan != 0 : m_services.rescanDevicesEveryFrame;
    const bool refresh = m_frameCounter == 1 || (everyFrame && !inMainPlay);
    m_services.pollInput(refresh);
  }

  try {
    Switch(currentType);
  } catch (const std::exception& e) {
    TracePrintf("%s", e.what());
    FatalClose();
  }
  if (cScene* s = scene(currentType)) s->Frame();
  click = MenuClick{};
  typed = TypedText{};

  m_fps.Count(clock, true);
  m_workTimer.Stop(clock);

  if (m_services.showFps != 0) {
    m_ring[m_ringIndex] = static_cast<int>(m_workTimer.last());
    if (++m_ringIndex >= 16) {
      m_ringIndex = 0;
      int sum = 0;
      for (int v : m_ring) sum += v;
      m_timeAverage = sum >> 4;
    }
    DrawFps();
  }
  Present();
  return 1;
}

bool cSceneManager::ModalFrame(const std::function<void()>& draw) {
  if (m_services.modalEvents && !m_services.modalEvents()) return false;
  Clock& clock = *m_services.clock;
  ++m_frameCounter;
  m_workTimer.Start(clock);
  if (m_services.pollInput) m_services.pollInput(false);
  draw();
  m_fps.Count(clock, true);
  m_workTimer.Stop(clock);
  if (m_services.showFps != 0) DrawFps();
  Present();
  return !m_services.modalFrameDone || m_services.modalFrameDone();
}

void cSceneManager::Switch(SceneType type) {
  static const int kDeleteOrder[kSceneTypeCount] = {0, 2, 1, 3, 4, 5, 6, 7};
  for (int t : kDeleteOrder)
    if (t != Index(type)) m_scenes[t].reset();
  const int i = Index(type);
  if (i < 0 || i >= kSceneTypeCount) return;
  if (!m_scenes[i]) {
    ZLOG(App, Info, "scene %d (%s) starts", i, SceneName(type));
    try {
      m_scenes[i] = m_factory(*this, type);
    } catch (const std::bad_alloc&) {
      OutOfMemoryBox();
    }
  }
}

DumpScene cSceneManager::DescribeScene() const {
  DumpScene d;
  d.present = true;
  d.type = Index(currentType);
  d.name = SceneName(currentType);
  for (const MenuCursorRecord& r : menuCursor.records()) d.menuCursor.push_back({r.column, r.row, r.x, r.y});
  if (const cScene* s = scene(currentType)) {
    d.state = s->state();
    s->DescribeForDump(d);
  }
  return d;
}

std::string cSceneManager::FpsText() const { return Format("FPS%2d(%2d)", m_fps.rate(), m_timeAverage); }

void cSceneManager::DrawFps() {
  Font* font = m_services.fpsFont;
  if (!font || !font->ok()) return;
  const std::string text = FpsText();
  font->SetColourRGB(0xFFFFFFFFu);
  if (m_services.showFps == 2) {
    font->Print(&g_BackBuffer, 549, 469, text);
    return;
  }
  // The boxed form, sized to the text.
  int w = 0, h = 0;
  font->Measure(text, w, h);
  DDFillRectRGB(&g_BackBuffer, 495, 463, w + 8, h + 4, 0xC0000000u);
  font->Print(&g_BackBuffer, 499, 465, text);
}

void cSceneManager::Present() {
  DDFinishFrame();
  // Fast-forward: no pacing, and only every eighth picture is shown, so that a display
  // that waits for the screen does not hold the frames back.
  if (m_services.fastForward && m_services.fastForward()) {
    m_displayPaced = false;
    m_pacer.Reset();
    if (m_services.display && g_BackBuffer.HasPicture() && m_frameCounter % 8 == 0)
      m_services.display->Present(g_BackBuffer.lpDT->texels.data(), g_BackBuffer.width, g_BackBuffer.height,
                                  g_BackBuffer.texWidth);
    return;
  }
  // The display's vsync paces only where it really shows the game's frame rate; otherwise
  // the pacer sleeps until the frame is due. Taking over from the display, the pacer starts
  // a fresh window, so the frames the display paced are not counted as late.
  const bool displayPaces = g_DDGlobal.vsync && m_services.display && m_services.display->PacesFrames(frameRate);
  if (displayPaces) {
    m_displayPaced = true;
  } else if (m_services.clock) {
    if (m_displayPaced) m_pacer.Reset();
    m_displayPaced = false;
    Clock& clock = *m_services.clock;
    while (!m_pacer.Due(clock, frameRate)) clock.Sleep(std::max<uint32_t>(1, m_pacer.MillisUntilDue(clock, frameRate)));
  }
  if (m_services.display && g_BackBuffer.HasPicture())
    m_services.display->Present(g_BackBuffer.lpDT->texels.data(), g_BackBuffer.width, g_BackBuffer.height,
                                g_BackBuffer.texWidth);
}

}  // namespace zentrel
