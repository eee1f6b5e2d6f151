// The ten databases of the project ("data\database\*.dat") and the frame tables built
// from them. Each file is a version header followed by one counted record list of its
// entry class; entry numbers are positions in the list, from 0. Loaded once at start-up,
// read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/effect_timing.h"
#include "data/paths.h"
#include "data/record.h"

namespace zentrel {

// One frame of an animation: a cell number or a control code of the frame sequence
// player (-1 hold, -2 loop, -3 switch to the sequence in m_nDuration, -4 finished).
class cDbAnimeFrame : public cRecord {
 public:
  int32_t m_nCell = 0;
  int32_t m_nDuration = 0;  // tenths of a second
  int32_t m_nMark = 0;      // non-zero: marked (this frame and the rest cannot be interrupted)
  void RegisterFields(int version) override;
};

class cDbAnime : public cRecord {
 public:
  int16_t m_sValue1 = 0;  // stored from version 55; kept with the entry
  int8_t m_byValue2 = 0;
  int16_t m_sValue3 = 0;
  std::string m_szName;
  std::vector<cDbAnimeFrame> m_lstFrame;
  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
};

class cDbAnimeSet : public cRecord {
 public:
  int32_t m_nOffset1 = 0, m_nOffset2 = 0, m_nOffset3 = 0;  // cell offsets O1, O2, O3 (O3 from 119)
  std::string m_szName;
  std::vector<cDbAnime> m_lstAnime;  // slots 0-3 are the basic animations
  cDbAnimeSet();
  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

class cDbCharaBmp : public cRecord {
 public:
  int32_t m_nSpare = 0;        // from 152
  int32_t m_bOwnCellSize = 0;  // from 172
  int32_t m_nCellSize = 0;     // from 172, in blocks
  std::string m_szName, m_szFile;
  void RegisterFields(int version) override;

 protected:
  void FixUp(int fileVersion) override;
};

class cDbSwordFrame : public cRecord {
 public:
  int32_t m_nDx = 0, m_nDy = 0;
  int32_t m_nMirrorX = 0, m_nMirrorY = 0;  // from 138
  int32_t m_nPlacement = 0;                // 0-3
  int32_t m_nSrcX = 0, m_nSrcY = 0, m_nWidth = 0, m_nHeight = 0;
  int32_t m_nDuration = 0;  // tenths of a second
  void RegisterFields(int version) override;
};

class cDbSwordType : public cRecord {
 public:
  int32_t m_nSpare = 0;  // from 151
  std::string m_szName, m_szLeftPicture, m_szRightPicture;
  std::vector<cDbSwordFrame> m_lstFrame;
  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

class cDbEffectFrame : public cRecord {
 public:
  int32_t m_nCell = 0;      // cell along the strip, or a control code
  int32_t m_nDuration = 0;  // tenths of a second
  void RegisterFields(int version) override;
};

class cDbEffect : public cRecord {
 public:
  int32_t m_nSpare = 0;  // from 151
  int32_t m_nCellWidth = 0, m_nCellHeight = 0;
  int32_t m_bScale = 0;  // hit effects are enlarged by the attacker's size factor
  std::string m_szName, m_szFile;
  std::vector<cDbEffectFrame> m_lstFrame;
  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// Character effects and screen effects share their members.
class cDbEffectKind : public cRecord {
 public:
  int32_t m_nKind = 0;
  int32_t m_nValue[5] = {};  // value 0 is the running time in tenths of a second
  std::string m_szName;
  void RegisterFields(int version) override;
};

class cDbCharaEffect : public cDbEffectKind {
 protected:
  void FixUp(int fileVersion) override;
};

class cDbScrEffect : public cDbEffectKind {
 protected:
  void FixUp(int fileVersion) override;
};

// Pictures, sound effects: a spare number, a name and a file.
class cDbFile : public cRecord {
 public:
  int32_t m_nSpare = 0;  // from 151
  std::string m_szName, m_szFile;
  void RegisterFields(int version) override;

 protected:
  void FixUp(int fileVersion) override;
};
class cDbPicture : public cDbFile {};
class cDbSound : public cDbFile {};

class cDbBgm : public cRecord {
 public:
  int32_t m_nSpare = 0;   // from 151
  int32_t m_nVolume = 0;  // from 814 (0-100; older files: 100)
  std::string m_szName, m_szFile;
  void RegisterFields(int version) override;

 protected:
  void FixUp(int fileVersion) override;
};

// One entry of a frame sequence player's table.
struct FrameEntry {
  int32_t cell;         // cell number or control code
  int32_t duration;     // frames (the target sequence for -3)
  int32_t noInterrupt;  // 1: the entry cannot be interrupted
  bool operator==(const FrameEntry&) const = default;
};
using FrameTable = std::vector<FrameEntry>;

// Frame table of animation / effect entry `index` (entry 0 is the looping idle form).
FrameTable BuildAnimeFrameTable(const cDbAnime& anime, int index);
FrameTable BuildEffectFrameTable(const cDbEffect& effect, int index);

struct cDatabase {
  std::vector<cDbAnimeSet> m_lstAnimeSet;
  std::vector<cDbAnime> m_lstAnime;
  std::vector<cDbCharaBmp> m_lstCharaBmp;
  std::vector<cDbSwordType> m_lstSwordType;
  std::vector<cDbEffect> m_lstEffect;
  std::vector<cDbCharaEffect> m_lstCharaEffect;
  std::vector<cDbScrEffect> m_lstScrEffect;
  std::vector<cDbPicture> m_lstPicture;
  std::vector<cDbSound> m_lstSound;
  std::vector<cDbBgm> m_lstBgm;

  // Built by BuildDatabaseTables.
  std::vector<FrameTable> m_lstAnimeTable;
  std::vector<FrameTable> m_lstEffectTable;
  std::vector<PreparedPair> m_lstCharaEffectPrep;  // per character effect: normal, reversed
  std::vector<PreparedPair> m_lstScrEffectPrep;    // per screen effect: normal, reversed
};

// Loads the ten files of `paths` (loading order) into db. At the first file that cannot be
// read, failedPath (if given) gets its path, status (if given) says why, and the result is
// false; later files are not attempted.
bool LoadDatabases(cDatabase& db, const std::array<std::string, kDatabaseCount>& paths, std::string* failedPath = nullptr,
                   LoadStatus* status = nullptr);
// Start-up shows the failed file's load-failure message, then this one, and stops.
inline constexpr const char* kDatabaseFailedMessage = "データベースの読み込みに失敗…";

// The frame tables of every animation and effect entry, and the prepared character and
// screen effects.
void BuildDatabaseTables(cDatabase& db);

// Saves the ten files (tools and tests write projects with it).
bool SaveDatabases(cDatabase& db, const std::array<std::string, kDatabaseCount>& paths);

}  // namespace zentrel
