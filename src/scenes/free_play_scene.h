// The free-play list (scene type 4): every stage file of "data\stg4\" (each version of a
// stage is its own entry), 20 rows with a scroll bar; the chosen stage is played on its own
// (or through its chain when its name says it starts one). The list opens on the entry
// played last (the scene manager's free-play memory, user_data\Free.dat) while that entry
// still lies at the same row. States: 0 fade-in, 1 list, 2 fade-out.
#pragma once

#include <string>
#include <vector>

#include "scenes/scene.h"

namespace zentrel {

struct GameFonts;

// Prepares a free play of a stage file: a new game (the play state reset), the stage loaded
// (its newest version), stage 1 of a chain, the lives of play kind 2 (unlimited in direct
// play), the stage path (ranking base and chain flag). False when the stage cannot be loaded
// (its message shown); path then becomes the file played on success.
bool PrepareFreePlay(cSceneManager& manager, std::string& path);

class cFreePlayScene final : public cScene {
 public:
  enum State : int { kFadeIn = 0, kList = 1, kFadeOut = 2 };
  static constexpr int kRowsY = 160, kRowStep = 16, kCursorX = 16, kVisibleRows = 20, kNamesX = 32;

  struct Entry {
    std::string path;  // CP932 project path
    std::string name;  // the file name without its folder
  };

  cFreePlayScene(cSceneManager& manager, GameFonts* fonts);
  ~cFreePlayScene() override;

  void Init() override;
  void DescribeForDump(DumpScene& d) const override;
  const std::vector<Entry>& entries() const { return m_vEntries; }
  int firstVisible() const { return m_nFirst; }

 protected:
  int MenuKeyMask() const override { return 31; }
  void DrawPicture() override;

 private:
  void FadeInState() { MenuFadeIn(); }
  void ListState();
  void FadeOutState();
  void Decide();
  void BeginFadeOut(SceneType next);

  GameFonts* m_pFonts;
  std::vector<Entry> m_vEntries;
  int m_nFirst = 0;
};

}  // namespace zentrel
