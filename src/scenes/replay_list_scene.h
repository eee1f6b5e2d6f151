// The replay list (scene type 5): the replay files of user_data\rpl4\ in one of four sort
// orders, a cursor, and the keys decide (play the replay under the cursor), cancel (back to
// the title), sort (the next sort order), open (show the file in the desktop's file
// manager, in a window only) and refresh (read the folder again). States:
//   0 fade-in, 1 list, 2 fade-out.
// The list, the entry chosen and what the list remembers (sort order, cursor, first row,
// the replay played last; user_data\Replay.dat) live in the scene manager's ReplaySession,
// so that playback can go on through the list.
#pragma once

#include <string>

#include "scenes/scene.h"

namespace zentrel {

struct GameFonts;
struct ReplaySession;

class cReplayListScene final : public cScene {
 public:
  enum State : int { kFadeIn = 0, kList = 1, kFadeOut = 2 };
  static constexpr int kRowX = 160, kRowY = 160, kRowH = 16, kVisibleRows = 16;
  static constexpr int kCursorX = kRowX - 16;
  static constexpr int kRowW = 456;  // the width of a row for mouse clicks
  // System texts: the names of sort modes 0-3 (32-35) and the key help of the refresh, open
  // and sort keys (36-38); a project without them shows the defaults.
  static constexpr int kTextSortFirst = 32;
  static constexpr int kTextHelpRefresh = 36, kTextHelpOpen = 37, kTextHelpSort = 38;
  // Menu button bits of the list's keys.
  static constexpr uint16_t kKeySort = 4, kKeyOpen = 8, kKeyRefresh = 16;

  cReplayListScene(cSceneManager& manager, GameFonts* fonts, bool windowed);
  ~cReplayListScene() override;

  void Init() override;
  void DescribeForDump(DumpScene& scene) const override;
  int firstRow() const { return m_nFirstRow; }

 protected:
  int MenuKeyMask() const override { return 31; }
  void DrawPicture() override;

 private:
  void FadeInState() { MenuFadeIn(); }
  void ListState();
  void FadeOutState();
  void BeginFadeOut(SceneType next);
  // Reads the folder again and sorts; the cursor stays on the entry named `keep` when it is
  // still there, else on its row (within the list).
  void Rebuild(const std::string& keep);
  // The cursor inside the list and the first row so that the cursor is visible.
  void KeepCursorVisible();
  int Count() const;
  int VisibleRows() const;
  bool Choose(int row);
  // System text n, or the default (UTF-8) when the project has none.
  std::string Text(int n, const char* fallback) const;

  GameFonts* m_pFonts;
  bool m_bWindowed;
  int m_nFirstRow = 0;
};

// Default texts of the sort modes and of the key help (UTF-8).
extern const char* const kReplaySortTexts[4];
extern const char* const kReplayHelpTexts[3];  // refresh, open, sort

}  // namespace zentrel
