// The challenge list (scene type 3): numbered challenge entries, each the chain of stages
// that starts with "data\stg4\cNN-1.stg4" (its newest version), with the cleared mark and
// best score of each, the challenge total, and the ranking of the entry under the cursor.
// Only the opened entries are listed unless the project lists them all. States:
//   0 fade-in, 1 list, 2 fade-out.
#pragma once

#include <string>

#include "scenes/scene.h"

namespace zentrel {

struct GameFonts;
class cSystemData;
class cPlayState;

// The first stage file of challenge entry n (1, 2 …): "data\stg4\c03-1.stg4" for entry 3.
std::string ChallengeStageName(int entry);
// The entries listed: all of them with the all-entries-open switch, else the opened ones
// (at least one).
int ChallengeListLength(const cSystemData& sys, const cPlayState& ps);

class cChallengeScene final : public cScene {
 public:
  enum State : int { kFadeIn = 0, kList = 1, kFadeOut = 2 };
  static constexpr int kRowsY = 160, kRowStep = 32, kCursorX = 32, kVisibleRows = 10;
  static constexpr int kRankingX = 292, kRankingY = 108;

  cChallengeScene(cSceneManager& manager, GameFonts* fonts);
  ~cChallengeScene() override;

  void Init() override;
  void DescribeForDump(DumpScene& d) const override;
  int firstVisible() const { return m_nFirst; }

 protected:
  int MenuKeyMask() const override { return 15; }
  void DrawPicture() override;

 private:
  void FadeInState() { MenuFadeIn(); }
  void ListState();
  void FadeOutState();
  // The entry under the cursor becomes the stage path (its ranking file) and, with rankings
  // on, its ranking is loaded.
  void PrepareEntry();
  void Decide();
  void BeginFadeOut(SceneType next);

  GameFonts* m_pFonts;
  int m_nFirst = 0;  // the first visible row
};

}  // namespace zentrel
