// The world map of the story mode (scene type 1): the player walks a cursor, drawn as the
// hero, over the map's cells and enters stages from its points. States:
//   0 fade-in, 1 map, 2 stage menu, 3 fade-out.
#pragma once

#include <string>

#include "scenes/scene.h"
#include "scenes/world_map_rules.h"

namespace zentrel {

struct GameFonts;

class cWorldMapScene final : public cScene {
 public:
  enum State : int { kFadeIn = 0, kMap = 1, kStageMenu = 2, kFadeOut = 3 };
  static constexpr int kCursorX = 288, kCursorY = 224;  // where the cursor is drawn
  static constexpr int kViewColumns = 20, kViewRows = 15;
  static constexpr int kStageMenuY = 272;
  static constexpr int kRankingX = 352, kRankingY = 56;  // the ranking of the point under the cursor

  cWorldMapScene(cSceneManager& manager, GameFonts* fonts);
  ~cWorldMapScene() override;

  void Init() override;
  const MapCursor& cursor() const { return m_Cursor; }
  void DescribeForDump(DumpScene& d) const override;

 protected:
  int MenuKeyMask() const override { return 15; }
  void DrawPicture() override;

 private:
  void FadeInState();
  void MapState();
  void StageMenuState();
  void FadeOutState();
  void BeginFadeOut(SceneType next);
  MapConditions Conditions() const;
  MapPointHere Here() const;
  // Loads the stage of the point under the cursor (newest version); false after its box.
  bool LoadPointStage(const cMapVariant& v);
  // Sets up the story stage of the point and leaves for the stage play scene.
  void EnterStage(const cMapVariant& v);
  // The cursor into the play state (saved with the game).
  void KeepCursor();
  // With rankings on: the ranking of the stage point under the cursor is loaded.
  void PrepareRanking();

  GameFonts* m_pFonts;
  MapCursor m_Cursor;
  int m_nAnimation = 0;            // frames of the hero's 80-frame cycle
  std::string m_szLoadedStage;     // the stage the stage menu loaded (empty: none)
  bool m_bForcedChoice = false;    // the stage menu opened because the point must be played
  bool m_bDeclined = false;        // the player declined that point and could not step back
  bool m_bRankingPoint = false;    // the ranking of the point under the cursor is loaded
};

}  // namespace zentrel
