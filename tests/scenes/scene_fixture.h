// What the tests of the scenes share: a folder of their own as the working folder with the
// demo project in it, the recorded boxes, the screen, a virtual clock, one pad and a scene
// manager over the scenes a test names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/project_load.h"
#include "demo/demo_project.h"
#include "platform/null/virtual_clock.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "render/surface_load.h"
#include "scenes/scene_manager.h"
#include "support/fresh_state.h"
#include "support/temp_dir.h"

namespace zentrel {

class SceneFixture : public ::testing::Test {
 protected:
  // Writes the demo project into `folder` (below the test's own folder), makes it the
  // working folder and loads the project data the scenes read.
  void EnterDemo(const std::filesystem::path& folder = {}) {
    cwd_.reset();  // back to the first folder before entering the project again
    std::filesystem::create_directories(dir_.path() / folder);
    cwd_ = std::make_unique<ScopedCwd>(dir_.path() / folder);
    std::string error;
    ASSERT_TRUE(demo::WriteDemoProject(".", error)) << error;
    ASSERT_TRUE(LoadProjectDatabases(project_));
    ASSERT_TRUE(LoadProjectSystemData(project_));
    ASSERT_TRUE(LoadProjectWorldMap(project_));
    ASSERT_TRUE(LoadProjectCommonPalette(project_));
  }

  // The screen and a scene manager over `factory` with short fades. The services get the
  // clock and the pad; without a poll of its own every frame starts with no input (what
  // the menus add from clicks goes).
  void StartManager(SceneFactory factory, FrameServices services = {}) {
    ASSERT_TRUE(DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, g_SurfaceTable, g_SurfaceDescTable, SURFACE_COUNT));
    services.clock = &clock_;
    services.pads = pads_;
    if (!services.pollInput)
      services.pollInput = [this](bool) {
        for (cPad& p : pads_) p.m_wDir = p.m_wButton = 0;
      };
    manager_ = std::make_unique<cSceneManager>(project_, std::move(factory), services);
    manager_->fadeLength = 2;
  }

  void TearDown() override {
    manager_.reset();
    DDEnd();
  }

  RecordedBoxes boxes_;
  TempDir dir_;
  std::unique_ptr<ScopedCwd> cwd_;
  ProjectData project_;
  VirtualClock clock_;
  std::vector<cPad> pads_ = std::vector<cPad>(1);
  std::unique_ptr<cSceneManager> manager_;
};

}  // namespace zentrel
