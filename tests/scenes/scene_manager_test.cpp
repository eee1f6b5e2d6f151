#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/fatal.h"
#include "play/project_data.h"
#include "scenes/scene_manager.h"
#include "platform/null/virtual_clock.h"
#include "platform/cp932.h"
#include "render/dd.h"
#include "render/font.h"

namespace zentrel {
namespace {

// A scene that records what happens to it.
struct Journal {
  std::vector<std::string> lines;
};

class RecordingScene final : public cScene {
 public:
  RecordingScene(cSceneManager& m, SceneType type, Journal& j, bool throwInInit)
      : cScene(m, type), journal_(j), throw_(throwInInit) {
    m_handlers = {static_cast<Handler>(&RecordingScene::In), static_cast<Handler>(&RecordingScene::Work),
                  static_cast<Handler>(&RecordingScene::Out)};
    journal_.lines.push_back("create " + std::to_string(Index(type)));
  }
  ~RecordingScene() override { journal_.lines.push_back("delete " + std::to_string(Index(m_Type))); }
  void Init() override {
    journal_.lines.push_back("init " + std::to_string(Index(m_Type)));
    if (throw_) throw std::runtime_error("scene failed");
  }
  // Working state: after two frames ask for scene 3.
  int workFrames = 0;

 private:
  bool IsMenuScene() const override { return false; }
  void In() { MenuFadeIn(); }
  void Work() {
    if (++workFrames == 2) {
      m_manager.nextType = SceneType::Challenge;
      SetState(2);
    }
  }
  void Out() { MenuFadeOut(); }
  Journal& journal_;
  bool throw_;
};

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    FrameServices services;
    services.clock = &clock_;
    services.pollInput = [this](bool refresh) { polls_.push_back(refresh); };
    manager_ = std::make_unique<cSceneManager>(
        project_, [this](cSceneManager& m, SceneType type) {
          return std::make_unique<RecordingScene>(m, type, journal_, Index(type) == throwingType_);
        },
        services);
  }
  void TearDown() override {
    manager_.reset();
    DDEnd();
  }

  ProjectData project_;
  VirtualClock clock_;
  Journal journal_;
  std::vector<bool> polls_;
  int throwingType_ = -1;
  std::unique_ptr<cSceneManager> manager_;
};

TEST_F(SceneManagerTest, ScenesFadeWorkFadeAndSwitch) {
  manager_->fadeLength = 3;
  for (int i = 0; i < 3; ++i) manager_->Frame();  // fade-in
  EXPECT_EQ(manager_->scene(SceneType{0})->state(), 1);
  manager_->Frame();
  manager_->Frame();  // asks for scene 3
  EXPECT_EQ(manager_->scene(SceneType{0})->state(), 2);
  for (int i = 0; i < 3; ++i) manager_->Frame();  // fade-out; the switch is requested
  EXPECT_EQ(manager_->currentType, SceneType::Challenge);
  EXPECT_EQ(manager_->previousType, SceneType::Title);
  EXPECT_NE(manager_->scene(SceneType{0}), nullptr);  // deleted at the start of the next frame
  manager_->Frame();
  EXPECT_EQ(manager_->scene(SceneType{0}), nullptr);
  ASSERT_NE(manager_->scene(SceneType{3}), nullptr);
  EXPECT_EQ(journal_.lines,
            (std::vector<std::string>{"create 0", "init 0", "delete 0", "create 3", "init 3"}));
  // The device list is refreshed on the first frame only (the option is off).
  EXPECT_TRUE(polls_.front());
  EXPECT_FALSE(polls_.back());
}

TEST_F(SceneManagerTest, WritingTheRunningTypeChangesNothing) {
  manager_->Frame();
  cScene* first = manager_->scene(SceneType{0});
  manager_->currentType = SceneType::Title;
  manager_->Frame();
  EXPECT_EQ(manager_->scene(SceneType{0}), first);
  EXPECT_EQ(journal_.lines, (std::vector<std::string>{"create 0", "init 0"}));
}

TEST_F(SceneManagerTest, AFailingInitIsFatalButFramesGoOn) {
  throwingType_ = 0;
  EXPECT_EQ(manager_->Frame(), 1);
  EXPECT_EQ(g_bFatalError, 1);
  EXPECT_TRUE(ClosePosted());
  EXPECT_EQ(manager_->scene(SceneType{0})->state(), 0);
  manager_->Frame();  // no scene work any more: still in state 0
  EXPECT_EQ(manager_->scene(SceneType{0})->state(), 0);
}

TEST_F(SceneManagerTest, FrameRateTextAndRing) {
  manager_->services().showFps = 0;
  for (int i = 0; i < 130; ++i) manager_->Frame();  // past the second full second
  EXPECT_EQ(manager_->frameTimeAverage(), 0);
  EXPECT_EQ(manager_->measuredFps(), 60);  // paced at 60 on the virtual clock
  EXPECT_EQ(manager_->FpsText(), "FPS60( 0)");
}

// The frame-rate text in the runtime's text font: plain at (549, 469), or boxed.
TEST_F(SceneManagerTest, FrameRateTextIsDrawnWithTheFont) {
  Font font;
  ASSERT_TRUE(font.Init(Utf8ToCp932("ＭＳ ゴシック"), 0, 12, 0, 14, 0, nullptr, 0, 0, nullptr, 0));
  manager_->services().fpsFont = &font;
  auto white = [](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += g_BackBuffer.Row(y)[x] == 0xFFFFFFFFu;
    return n;
  };
  for (int showFps : {0, 2, 1}) {
    SCOPED_TRACE(showFps);
    manager_->services().showFps = showFps;
    std::fill(g_BackBuffer.lpDT->texels.begin(), g_BackBuffer.lpDT->texels.end(), 0xFF808080u);
    manager_->Frame();
    if (showFps == 0) {
      EXPECT_EQ(white(0, 0, 640, 480), 0);
      continue;
    }
    EXPECT_GT(white(495, 463, 640, 480), 20);
    EXPECT_EQ(white(0, 0, 495, 480), 0);
    // Drawing the same text again at its place changes nothing: it is that text in that font.
    const std::vector<uint32_t> shown = g_BackBuffer.lpDT->texels;
    font.Print(&g_BackBuffer, showFps == 2 ? 549 : 499, showFps == 2 ? 469 : 465, manager_->FpsText());
    EXPECT_EQ(g_BackBuffer.lpDT->texels, shown);
    if (showFps == 1) {
      EXPECT_NE(g_BackBuffer.Row(464)[496], 0xFF808080u);  // the box behind it
    }
  }
}

// A display whose vsync can be switched on and off; while on, each present takes the
// screen's 16-17 ms on the virtual clock.
class VSyncDisplay final : public Display {
 public:
  explicit VSyncDisplay(VirtualClock& clock) : clock_(clock) {}
  bool Present(const uint32_t*, int, int, int) override {
    ++presents;
    if (paces && waits) clock_.Advance(presents % 3 == 0 ? 16 : 17);
    return true;
  }
  void SetTitle(const std::string&) override {}
  bool PacesFrames(int fps) const override { return paces && fps == 60; }
  bool paces = false;
  bool waits = true;
  int presents = 0;

 private:
  VirtualClock& clock_;
};

TEST_F(SceneManagerTest, VSyncPacesInsteadOfThePacerAndHandsBackCleanly) {
  VSyncDisplay display(clock_);
  manager_->services().display = &display;
  g_DDGlobal.vsync = 2;
  // Timer pacing: 60 presents take a second.
  uint32_t start = clock_.Millis();
  for (int i = 0; i < 61; ++i) manager_->Present();
  EXPECT_GE(clock_.Millis() - start, 1000u);
  // Vsync paces: the pacer adds no wait of its own.
  display.paces = true;
  start = clock_.Millis();
  for (int i = 0; i < 120; ++i) manager_->Present();
  EXPECT_EQ(clock_.Millis() - start, 120u * 50 / 3);  // the display's time alone
  // The display stops pacing: the pacer takes over at the frame rate, without a burst of
  // the frames it did not pace.
  display.paces = false;
  start = clock_.Millis();
  for (int i = 0; i < 31; ++i) manager_->Present();
  EXPECT_GE(clock_.Millis() - start, 500u);
  // With the VSync setting off the pacer paces, whatever the display says.
  display.paces = true;
  display.waits = false;
  g_DDGlobal.vsync = 0;
  start = clock_.Millis();
  for (int i = 0; i < 61; ++i) manager_->Present();
  EXPECT_GE(clock_.Millis() - start, 1000u);
  EXPECT_EQ(display.presents, 61 + 120 + 31 + 61);
}

}  // namespace
}  // namespace zentrel
