// The story mode's world map ("data\WorldMap.dat"): the grid of cells, the chip types the
// cells refer to, and the map's points with their variants. Loaded once at start-up into
// the program's project data and never written by the runtime.
//
// File layout: version header, then the root body (8 ints, 2 texts) and its tail: the chip
// types, the cells (one chip type number each), the points and a second point list in the
// same form. Members the runtime does not use are read and kept so a saved map loses nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/record.h"

namespace zentrel {

// One kind of map cell: whether the cursor may enter it and where its picture lies.
class cMapChip : public cRecord {
 public:
  int32_t m_nValue1 = 0;      // field 1: not used at run time
  int32_t m_bImpassable = 0;  // non-zero: the cursor cannot enter unless an active point stands there
  int32_t m_nPicture = 0;     // c: drawn from ((c mod 5) * 32, (c div 5) * 32) of the chip picture
  std::string m_szName;       // "移動不可", "移動可", ... (shown only by the authoring program)
  std::string m_szText2;      // not used at run time

  void RegisterFields(int version) override;
};

// One state of a map point; the first variant whose conditions hold is the point's active one.
class cMapVariant : public cRecord {
 public:
  static constexpr int kKindStage = 0;
  static constexpr int kKindBlocking = 2;

  int32_t m_nKind = 0;           // 0 stage point, 2 blocking point
  int32_t m_nIcon = 0;           // drawn from y = 32 * icon of the point picture
  int32_t m_nStage = 0;          // entry in the play state's per-stage cleared table
  int32_t m_bPassable = 0;       // the cursor may walk past while not cleared
  int32_t m_bReplay = 0;         // a cleared point may be played again
  int32_t m_nAfterClear = 0;     // after-clear mode handed to the stage set-up
  int32_t m_nRequiredStage = 0;  // a stage that must be cleared (0: none)
  int32_t m_nVariable = 0;       // game variable of the variable test (0: no test)
  int32_t m_nValue = 0;          // value of the variable test
  int32_t m_nCompare = 0;        // comparison 0-7 of the variable test
  int32_t m_nMinTotal = 0;       // applies only while the play state's total is at least this
  int32_t m_bRanking = 0;        // story ranking flag (from 209)
  int32_t m_nRanking = 0;        // story ranking number (from 209)
  int32_t m_nRanking2 = 0;       // second story ranking number (from 758)
  std::string m_szName;          // shown while the cursor stands on the point
  std::string m_szStagePath;     // stage file entered from the point

  void RegisterFields(int version) override;

 protected:
  void FixUp(int fileVersion) override;
};

class cMapPoint : public cRecord {
 public:
  int32_t m_nX = 0, m_nY = 0;  // column and row
  std::string m_szText1;       // not used at run time
  std::vector<cMapVariant> m_lstVariant;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
};

class cWorldMap : public cRecord {
 public:
  // Chip types of a map file older than this version are replaced by the ten fixed ones.
  static constexpr int kChipListFrom = 812;
  static constexpr int kOldChipCount = 10;

  int32_t m_nWidth = 0, m_nHeight = 0;  // cells
  int32_t m_nValue3 = 0;                // not used at run time
  int32_t m_nRowShift = 0;              // cell (x, y) is element x + (y << shift)
  int32_t m_nStartX = 0, m_nStartY = 0; // cursor cell of a new game
  int32_t m_nBackColor = 0;             // palette number filling the screen under the map
  int32_t m_bBackPicture = 0;           // the background picture is drawn over that colour
  std::string m_szText1;                // not used at run time
  std::string m_szName;                 // the map's name, shown by the scene

  std::vector<cMapChip> m_lstChip;
  std::vector<int32_t> m_lstCell;  // chip type numbers
  std::vector<cMapPoint> m_lstPoint;
  std::vector<cMapPoint> m_lstPoint2;  // second point list: read and kept

  void RegisterFields(int version) override;

  // Chip type number of the cell at column x, row y; x and y are clamped to the map first.
  // A lookup that falls outside the cell list (a damaged map) is reported as a bad index
  // (fatal close) and answers the first cell, or -1 when the map has no cells.
  int32_t CellChip(int x, int y) const;

  // The ten chip types every map older than kChipListFrom has: type i shows picture i,
  // types 0-4 are impassable ("移動不可"), 5-9 passable ("移動可").
  static std::vector<cMapChip> OldChipTypes();

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// Loads path into out (replaced only on success); a failure says why in *status. Start-up
// shows kWorldMapLoadFailedMessage with the path.
bool LoadWorldMap(cWorldMap& out, const std::string& path, LoadStatus* status = nullptr);
inline constexpr const char* kWorldMapLoadFailedMessage = "%s のロードに失敗！";

}  // namespace zentrel
