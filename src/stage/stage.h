// The stage file and the in-memory stage.
//
// A stage file is one record-stream file: the cStage settings S1-S99, then the ranking
// flags, five out-of-range rules, the stage palette (blocks, characters, items), the
// objects placed on the map (each a full definition plus its cell), the background layers,
// the stage variables' names and the end marker 123456789.
//
// Loading: LoadStageFile(stage, path, …) reads the file once (end-marker check, read,
// version fix-ups, geometry check, Normalize) and says why it failed; play/stage_load.h
// adds the hero check and the program's messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/record.h"
#include "stage/definitions.h"

namespace zentrel {

constexpr int32_t kStageEndMarker = 123456789;
// Stage geometry a file may have (blocks). Larger maps are refused as damaged.
constexpr int kMaxMapSide = 16383;
constexpr long long kMaxMapCells = 1LL << 24;  // grid cells, margins included

// The out-of-range rule of one kind of object.
class cAreaRule : public cRecord {
 public:
  int32_t m_bLeft = 0;
  int32_t m_bRight = 0;  // from 125
  int32_t m_bTop = 0;    // from 125
  int32_t m_bBottom = 0; // from 125
  int32_t m_nLeft = 0, m_nRight = 0, m_nTop = 0, m_nBottom = 0;  // blocks beyond the screen edge

  void RegisterFields(int version) override;
  void Set(int32_t l, int32_t r, int32_t t, int32_t b, int32_t dl, int32_t dr, int32_t dt, int32_t db);
};

// One background layer.
class cBackground : public cRecord {
 public:
  int32_t m_bShow = 1;        // 1 (from 62)
  int32_t m_bFill = 0;        // 2: one colour instead of a bitmap
  int32_t m_nFillColor = 0;   // 3: palette number
  int32_t m_nPlane = 0;       // 4: 0 behind the map, 1 in front
  double m_dScrollX = 1.0;    // 5 (from 61)
  double m_dScrollY = 1.0;    // 6 (from 61)
  int32_t m_bAutoX = 0;       // 7 (from 61)
  int32_t m_bAutoY = 0;       // 8 (from 61)
  double m_dAutoX = 0;        // 9 (from 876): dots per frame
  double m_dAutoY = 0;        // 10 (from 876)
  std::string m_szBitmap;     // 11
  double m_dOffsetX = 0;      // 12 (from 62)
  double m_dOffsetY = 0;      // 13 (from 62)

  void RegisterFields(int version) override;

 protected:
  void FixUp(int fileVersion) override;

 private:
  int32_t m_nObsolete[2] = {};  // stored before 62, dropped
};

class cVarName : public cRecord {
 public:
  std::string m_szName;
  void RegisterFields(int version) override;
};

// The common palette ("data\CommonPalette.cplt4"): no settings, three definition lists.
class cCommonPalette : public cRecord {
 public:
  std::vector<cBlockDef> m_vBlock;
  std::vector<cCharaDef> m_vChara;
  std::vector<cItemDef> m_vItem;

  cCommonPalette();
  // After loading: entry 0 of each list is a new definition, every flag list is zero
  // (the common palette inherits from nothing), every list has at least two entries.
  void Normalize();

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

class cStage : public cRecord {
 public:
  static constexpr int kStageVarCount = 1000;
  static constexpr int kRankingCount = 5;

  // Settings, by their S-numbers.
  std::string m_szName;            // S1
  int32_t m_nWidth = 0;            // S2: map width in blocks
  int32_t m_nS3 = 0, m_nS4 = 0;    // S3, S4 (map size group, kept)
  int32_t m_nHeight = 0;           // S5: map height in blocks
  int32_t m_bLimitLeft = 0, m_bLimitRight = 0, m_bLimitTop = 0, m_bLimitBottom = 0;  // S6-S9
  int32_t m_nLimitLeft = 0, m_nLimitRight = 0, m_nLimitTop = 0, m_nLimitBottom = 0;  // S10-S13
  int32_t m_nFps = 60;             // S14
  int32_t m_bTimeLimit = 0;        // S15
  int32_t m_nTimeLimit = 200;      // S16
  int32_t m_nTimeWarning = 20;     // S17
  int32_t m_bAutoScrollX = 0;      // S18
  int32_t m_bAutoScrollY = 0;      // S19
  int32_t m_nAutoScrollX = 0;      // S20: tenths of a dot per frame
  int32_t m_nAutoScrollY = 0;      // S21
  double m_dGravity = 0.4;         // S22: dots per frame squared
  int32_t m_nHitLevel = 10;        // S23: 1-19
  int32_t m_nShotChecks = 0;       // S24
  int32_t m_nBgm = 0;              // S25
  int32_t m_nS26 = 1;              // S26 (from 166)
  int32_t m_nS27 = 0;              // S27 (from 199)
  int32_t m_bLayered = 1;          // S28
  int32_t m_nS29 = 0, m_nS30 = 0;  // S29, S30
  int32_t m_nS31 = 1;              // S31 (from 183)
  int32_t m_nS32 = 0;              // S32 (from 184)
  int32_t m_bStartBanner = 0;      // S33
  int32_t m_bStartBanner2 = 1;     // S34 (from 225)
  int32_t m_bClearBanner = 1;      // S35
  int32_t m_bGameOverBanner = 1;   // S36
  int32_t m_nBodyW = 16, m_nBodyH = 24, m_nBodyW2 = 16, m_nBodyH2 = 16;  // S37-S40 (from 200)
  int32_t m_nS41 = 0, m_nS42 = 0;  // S41, S42
  int32_t m_nS43 = 0, m_nS44 = 0;  // S43, S44 (from 155)
  int32_t m_nS45 = 0, m_nS46 = 0, m_nS47 = 0, m_nS48 = 0;  // S45-S48
  int32_t m_bBodyBottom = 1;       // S49 (from 200)
  int32_t m_bBodyBottom2 = 0;      // S50 (from 200)
  int32_t m_nS51 = 0, m_nS52 = 0;  // S51, S52 (from 155)
  int32_t m_nS53 = 0;              // S53 (from 200)
  int32_t m_nS54 = 0, m_nS55 = 0, m_nS56 = 0;  // S54-S56
  int32_t m_nS57 = 5;              // S57 (from 200)
  int32_t m_nS58 = 0, m_nS59 = 0, m_nS60 = 0;  // S58-S60
  int32_t m_nAttackW = 16, m_nAttackH = 30, m_nAttackW2 = 16, m_nAttackH2 = 30;  // S61-S64 (from 200)
  int32_t m_nS65 = 0, m_nS66 = 0;  // S65, S66
  int32_t m_nS67 = 0, m_nS68 = 0;  // S67, S68 (from 155)
  int32_t m_nS69 = 0, m_nS70 = 0;  // S69, S70
  int32_t m_nS71 = 1, m_nS72 = 1;  // S71, S72 (from 200)
  int32_t m_nS73 = 0, m_nS74 = 0;  // S73, S74 (from 155)
  int32_t m_nS75 = 0, m_nS76 = 0;  // S75, S76
  int32_t m_nHeroShotW = 0, m_nHeroShotH = 0;  // S77, S78
  int32_t m_nS79 = 0, m_nS80 = 0;  // S79, S80
  int32_t m_nCpuShotW = 0, m_nCpuShotH = 0;    // S81, S82
  int32_t m_nS83 = 0, m_nS84 = 0, m_nS85 = 1;  // S83-S85
  int32_t m_nWidthDots = 0;        // S86: map width in dots
  int32_t m_nHeightDots = 0;       // S87: map height in dots
  int32_t m_nSteps = 0;            // S88: processing steps per frame (derived)
  double m_dSteps = 0;             // S89 (derived)
  double m_dSteps2 = 0;            // S90 (derived)
  double m_dSpeedLimit = 0;        // S91 (derived)
  double m_dGravityStep = 0;       // S92 (derived)
  double m_dSpeedLimitStep = 0;    // S93 (derived)
  int32_t m_nAirborne = 0;         // S94 (derived)
  int32_t m_bOnScreenHits = 1;     // S95
  int32_t m_nHeroSameAttacker = 30;  // S96
  int32_t m_nHeroInvincible = 0;     // S97
  int32_t m_nCpuSameAttacker = 30;   // S98
  int32_t m_nCpuInvincible = 0;      // S99

  // Tail.
  std::vector<int32_t> m_vRanking = std::vector<int32_t>(kRankingCount, 1);
  std::array<cAreaRule, 5> m_AreaRule;
  std::vector<cBlockDef> m_vBlockPal;
  std::vector<cCharaDef> m_vCharaPal;
  std::vector<cItemDef> m_vItemPal;
  std::vector<cBlockDef> m_vBlock;  // placed blocks
  std::vector<cCharaDef> m_vChara;  // placed characters
  std::vector<cItemDef> m_vItem;    // placed items
  std::vector<cBackground> m_vBackground;
  std::vector<cVarName> m_vVarName;

  // Not stored: the file the stage was loaded from, and the end marker as read (files
  // before 173 have none; the end-marker check has refused a wrong one before reading).
  std::string m_szPath;
  int32_t m_nEndMarker = kStageEndMarker;

  // A new stage: the defaults of every setting, two default definitions per palette
  // list, one background layer filled with colour 0 and 1000 empty variable names.
  cStage();

  void RegisterFields(int version) override;
  // Applies the stage's own normal form first (NormalizeOwn), then writes the body.
  bool Save(RecordWriter& out) override;

  // The post-load pass: scroll-limit clamps, derived settings, BGM number check, palette
  // fill-up, inheritance from the common palette, the empty-block rule.
  void Normalize(const cCommonPalette& common, size_t bgmCount);
  // The part of it that needs nothing from the project: scroll-limit clamps, derived
  // settings, palette fill-up.
  void NormalizeOwn();
  // Stores the hit-check level S23 and recomputes S88-S94.
  void SetHitCheckLevel(int level);
  void RecomputeDerived();
  // Index into m_vChara of the first character operated by the player with a non-zero
  // graphic number, or -1.
  int FindHero() const;
  // The map is 1..kMaxMapSide blocks on each side and its grid fits kMaxMapCells.
  bool GeometryValid() const;
  // A cell of the map proper.
  bool InMap(int column, int row) const { return column >= 0 && row >= 0 && column < m_nWidth && row < m_nHeight; }

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// --- loading ---------------------------------------------------------------------------------

enum class StageLoad {
  Ok,
  Unreadable,  // missing or cannot be read
  TooNew,      // unreadable because its format version is newer than this program's
  Damaged,     // wrong or missing end marker, malformed body, impossible map size
};

// The end-marker check: a file that cannot be opened passes (the load reports it); a file
// of format 174 or later must end with the marker (a file too short to hold one fails).
bool StageEndOk(const std::vector<uint8_t>& bytes);

// Reads a stage file's bytes into stage (end-marker check, body, version fix-ups,
// geometry check, Normalize against common and bgmCount). No messages; *error (if given)
// receives the reason for logs and tools.
StageLoad LoadStageBytes(cStage& stage, std::vector<uint8_t> bytes, const std::string& name,
                         const cCommonPalette& common, size_t bgmCount, std::string* error = nullptr);
StageLoad LoadStageFile(cStage& stage, const std::string& path, const cCommonPalette& common, size_t bgmCount,
                        std::string* error = nullptr);

// Reads a common palette file (palette is replaced only on success); *error (if given)
// receives the reason. Start-up shows kPaletteLoadFailedMessage when it fails.
bool LoadCommonPalette(cCommonPalette& palette, const std::string& path, std::string* error = nullptr);

inline constexpr const char* kStageDamagedMessage = "ステージファイル %s が破損しています！";
inline constexpr const char* kStageNoHeroMessage = "主人公が配置されていないのでプレイできません！";
inline constexpr const char* kStageReadFailedMessage = "ステージファイル %s の読み込みに失敗しました！";
inline constexpr const char* kPaletteLoadFailedMessage = "%s のロードに失敗！";

}  // namespace zentrel
