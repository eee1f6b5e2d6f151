/*
 * Describes how the records of the ten databases are stored in each file version, loads and saves
 * their lists, and derives tables from them. RegisterFields names the fields a version holds, Tail
 * adds a record's inner list, and FixUp supplies values that older files lack or hold without
 * meaning. After LoadDatabases has filled the lists, BuildDatabaseTables turns them into frame
 * tables and prepared effects; the frame tables do not follow later changes to the lists, so it
 * has to run again after one.
 */
#include "data/database.h"

#include <algorithm>
#include <climits>

#include "platform/cp932.h"
#include "platform/log.h"

namespace zentrel {


namespace {
// The spare number was stored from 151 but only meaningful from 153.
constexpr int kSpareValidFrom = 153;
constexpr int kSwordTypeLimitBefore = 828;
constexpr size_t kSwordTypeLimit = 128;
}  // namespace

void cDbAnimeFrame::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nCell, "cell");
  AddField(m_nDuration, "duration");
  AddField(m_nMark, "mark");
}

void cDbAnime::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  // A version gate must stay as it is: it tells which fields a file of that age holds, so a
  // version 54 file has none of these three.
  if (v >= 55) {
    AddField(m_sValue1, "field1");
    AddField(m_byValue2, "field2");
    AddField(m_sValue3, "field3");
  }
  AddText(m_szName, "name");
}
void cDbAnime::Tail(RecordTail& io) { io.RecordList("frames", m_lstFrame); }

cDbAnimeSet::cDbAnimeSet() {
  m_lstAnime.resize(4);
  const char* names[4] = {"立ち", "立ち移動", "飛行", "飛行移動"};
  for (int i = 0; i < 4; ++i) m_lstAnime[i].m_szName = Utf8ToCp932(names[i]);
}

void cDbAnimeSet::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nOffset1, "cellOffset1");
  AddField(m_nOffset2, "cellOffset2");
  if (v >= 119) AddField(m_nOffset3, "cellOffset3");
  AddText(m_szName, "name");
}
void cDbAnimeSet::Tail(RecordTail& io) { io.RecordList("slots", m_lstAnime); }
void cDbAnimeSet::FixUp(int fileVersion) {
  // Files from before 128 are brought to four slots: a list of two grows to four, and entries 2
  // and 3 get these names whatever they held.
  if (fileVersion < 128) {
    m_lstAnime.resize(4);
    m_lstAnime[2].m_szName = Utf8ToCp932("飛行");
    m_lstAnime[3].m_szName = Utf8ToCp932("飛行移動");
  }
}

void cDbCharaBmp::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  if (v >= 152) AddField(m_nSpare, "spareNumber");
  if (v >= 172) {
    AddField(m_bOwnCellSize, "ownCellSize");
    AddField(m_nCellSize, "cellSize");
  }
  AddText(m_szName, "name");
  AddText(m_szFile, "bitmapFile");
}
void cDbCharaBmp::FixUp(int fileVersion) {
  // A version 152 file does hold a spare number, which is registered above and then dropped here;
  // an older one never had it.
  if (fileVersion < kSpareValidFrom) m_nSpare = 0;
}

void cDbSwordFrame::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nDx, "dx");
  AddField(m_nDy, "dy");
  if (v >= 138) {
    AddField(m_nMirrorX, "mirrorX");
    AddField(m_nMirrorY, "mirrorY");
  }
  AddField(m_nPlacement, "placement");
  AddField(m_nSrcX, "sourceX");
  AddField(m_nSrcY, "sourceY");
  AddField(m_nWidth, "width");
  AddField(m_nHeight, "height");
  AddField(m_nDuration, "duration");
}

void cDbSwordType::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  if (v >= 151) AddField(m_nSpare, "spareNumber");
  AddText(m_szName, "name");
  AddText(m_szLeftPicture, "pictureLeft");
  AddText(m_szRightPicture, "pictureRight");
}
void cDbSwordType::Tail(RecordTail& io) { io.RecordList("frames", m_lstFrame); }
void cDbSwordType::FixUp(int fileVersion) {
  if (fileVersion < kSpareValidFrom) m_nSpare = 0;
}

void cDbEffectFrame::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nCell, "cell");
  AddField(m_nDuration, "duration");
}

void cDbEffect::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  if (v >= 151) AddField(m_nSpare, "spareNumber");
  AddField(m_nCellWidth, "cellWidth");
  AddField(m_nCellHeight, "cellHeight");
  AddField(m_bScale, "scale");
  AddText(m_szName, "name");
  AddText(m_szFile, "pictureFile");
}
void cDbEffect::Tail(RecordTail& io) { io.RecordList("frames", m_lstFrame); }
void cDbEffect::FixUp(int fileVersion) {
  if (fileVersion < kSpareValidFrom) m_nSpare = 0;
}

void cDbEffectKind::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nKind, "kind");
  AddField(m_nValue, "values");
  AddText(m_szName, "name");
}

// Files of version 510 and older did not store the coarseness values; they take the
// defaults the effect kinds have.
void cDbCharaEffect::FixUp(int fileVersion) {
  // Version 510 still takes the defaults and 511 is left alone. Which value slot is filled depends
  // on the kind.
  if (fileVersion > 510) return;
  if (m_nKind == 4 || m_nKind == 5) m_nValue[4] = 2;
  if (m_nKind == 10) m_nValue[3] = 2;
}

// Kind numbers here are separate from those of cDbCharaEffect: kind 10 gets 8 in slot 3, where the
// other gets 2.
void cDbScrEffect::FixUp(int fileVersion) {
  if (fileVersion > 510) return;
  if (m_nKind == 6) m_nValue[4] = 8;
  if (m_nKind == 7) m_nValue[4] = 10;
  if (m_nKind == 10) m_nValue[3] = 8;
}

void cDbFile::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  if (v >= 151) AddField(m_nSpare, "spareNumber");
  AddText(m_szName, "name");
  AddText(m_szFile, "file");
}
void cDbFile::FixUp(int fileVersion) {
  if (fileVersion < kSpareValidFrom) m_nSpare = 0;
}

void cDbBgm::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  if (v >= 151) AddField(m_nSpare, "spareNumber");
  if (v >= 814) AddField(m_nVolume, "volume");
  AddText(m_szName, "name");
  AddText(m_szFile, "file");
}
void cDbBgm::FixUp(int fileVersion) {
  if (fileVersion < kSpareValidFrom) m_nSpare = 0;
  // Files from before the volume was stored play their music at full volume.
  if (fileVersion < 814) m_nVolume = 100;
}

// --- frame tables -------------------------------------------------------------------------

namespace {

int32_t Frames(int32_t cell, int32_t tenths) {
  // The -3 code keeps its target sequence number; durations become frames (6 per tenth).
  if (cell == -3) return tenths;
  // A duration of 5 gives 30 frames. The product is formed in 64 bits because a stored 400000000
  // would come to 2400000000, more than int32_t holds; it is clamped to 2147483647.
  const int64_t f = static_cast<int64_t>(tenths) * 6;
  return static_cast<int32_t>(std::clamp<int64_t>(f, INT32_MIN, INT32_MAX));
}

// Turns stored frames into a table of cell, duration in frames and mark, closed by an entry with a
// negative cell: -2 for list entry 0, -4 for the others. An empty frame list still gives that
// closing entry, so a table is never empty.
template <class Frame>
FrameTable BuildTable(const std::vector<Frame>& frames, int index, bool useMarks) {
  FrameTable table;
  table.reserve(frames.size() + 1);
  if (index == 0) {
    // Entry 0 loops: every frame without a duration, then back to the first entry.
    for (const Frame& f : frames) table.push_back({f.m_nCell, 0, 1});
    table.push_back({-2, 0, 1});
    return table;
  }
  // The mark sticks: once a frame has one, it and the frames after it carry 1. Cells 7, 8, 9 with
  // durations 3, 2, 1 and a mark on 8 alone give {7, 18, 0}, {8, 12, 1}, {9, 6, 1}, {-4, 0, 0}.
  bool marked = false;
  for (const Frame& f : frames) {
    if constexpr (requires { f.m_nMark; }) {
      if (useMarks && f.m_nMark != 0) marked = true;
    }
    table.push_back({f.m_nCell, Frames(f.m_nCell, f.m_nDuration), marked ? 1 : 0});
  }
  table.push_back({-4, 0, 0});
  return table;
}

}  // namespace

FrameTable BuildAnimeFrameTable(const cDbAnime& anime, int index) { return BuildTable(anime.m_lstFrame, index, true); }
FrameTable BuildEffectFrameTable(const cDbEffect& effect, int index) { return BuildTable(effect.m_lstFrame, index, false); }

// Clears each result before filling it, so it can be called again. Result i belongs to list entry
// i, and the index passed on matters because entry 0 gets the looping form. Each character and
// screen effect is prepared twice, with the flag false and then true.
void BuildDatabaseTables(cDatabase& db) {
  db.m_lstAnimeTable.clear();
  db.m_lstAnimeTable.reserve(db.m_lstAnime.size());
  for (size_t i = 0; i < db.m_lstAnime.size(); ++i)
    db.m_lstAnimeTable.push_back(BuildAnimeFrameTable(db.m_lstAnime[i], static_cast<int>(i)));
  db.m_lstEffectTable.clear();
  db.m_lstEffectTable.reserve(db.m_lstEffect.size());
  for (size_t i = 0; i < db.m_lstEffect.size(); ++i)
    db.m_lstEffectTable.push_back(BuildEffectFrameTable(db.m_lstEffect[i], static_cast<int>(i)));
  db.m_lstCharaEffectPrep.clear();
  for (const cDbCharaEffect& e : db.m_lstCharaEffect)
    db.m_lstCharaEffectPrep.push_back({PrepareCharaEffect(e, false), PrepareCharaEffect(e, true)});
  db.m_lstScrEffectPrep.clear();
  for (const cDbScrEffect& e : db.m_lstScrEffect)
    db.m_lstScrEffectPrep.push_back({PrepareScreenEffect(e, false), PrepareScreenEffect(e, true)});
}


// --- loading ------------------------------------------------------------------------------

bool LoadDatabases(cDatabase& db, const std::array<std::string, kDatabaseCount>& paths, std::string* failedPath,
                   LoadStatus* status) {
  // The version is needed below even when the caller passes no status.
  LoadStatus local;
  LoadStatus& st = status ? *status : local;
  // Loading stops at the first file that fails; lists loaded before it keep their new contents.
  auto fail = [&](int i) {
    if (failedPath) *failedPath = paths[i];
    return false;
  };
  if (!LoadRecordListFile(paths[0], db.m_lstAnimeSet, &st)) return fail(0);
  if (!LoadRecordListFile(paths[1], db.m_lstAnime, &st)) return fail(1);
  if (!LoadRecordListFile(paths[2], db.m_lstCharaBmp, &st)) return fail(2);
  if (!LoadRecordListFile(paths[3], db.m_lstSwordType, &st)) return fail(3);
  // Has to come before the next load, which is given the same st: 200 records from a version 827
  // file become 128, while version 828 keeps all 200.
  if (st.version < kSwordTypeLimitBefore && db.m_lstSwordType.size() > kSwordTypeLimit)
    db.m_lstSwordType.resize(kSwordTypeLimit);
  if (!LoadRecordListFile(paths[4], db.m_lstEffect, &st)) return fail(4);
  if (!LoadRecordListFile(paths[5], db.m_lstCharaEffect, &st)) return fail(5);
  if (!LoadRecordListFile(paths[6], db.m_lstScrEffect, &st)) return fail(6);
  if (!LoadRecordListFile(paths[7], db.m_lstPicture, &st)) return fail(7);
  if (!LoadRecordListFile(paths[8], db.m_lstSound, &st)) return fail(8);
  if (!LoadRecordListFile(paths[9], db.m_lstBgm, &st)) return fail(9);
  // Entry 0 of the effect lists means "no effect", whatever was stored.
  if (!db.m_lstCharaEffect.empty()) db.m_lstCharaEffect[0].m_nKind = 0;
  if (!db.m_lstScrEffect.empty()) db.m_lstScrEffect[0].m_nKind = 0;
  return true;
}


// Writes in the same path order as LoadDatabases reads. The chain stops at the first failure, so
// the files before it are already written and the later ones are not touched.
bool SaveDatabases(cDatabase& db, const std::array<std::string, kDatabaseCount>& paths) {
  return SaveRecordListFile(paths[0], db.m_lstAnimeSet) && SaveRecordListFile(paths[1], db.m_lstAnime) &&
         SaveRecordListFile(paths[2], db.m_lstCharaBmp) && SaveRecordListFile(paths[3], db.m_lstSwordType) &&
         SaveRecordListFile(paths[4], db.m_lstEffect) && SaveRecordListFile(paths[5], db.m_lstCharaEffect) &&
         SaveRecordListFile(paths[6], db.m_lstScrEffect) && SaveRecordListFile(paths[7], db.m_lstPicture) &&
         SaveRecordListFile(paths[8], db.m_lstSound) && SaveRecordListFile(paths[9], db.m_lstBgm);
}

}  // namespace zentrel
