#include "demo/demo_databases.h"

#include <utility>
#include <vector>

#include "demo/demo_assets.h"
#include "demo/demo_project.h"
#include "demo/sheets.h"
#include "demo/sound.h"

namespace zentrel::demo {
namespace {

cDbAnimeFrame Frame(int cell, int tenths) {
  cDbAnimeFrame f;
  f.m_nCell = cell;
  f.m_nDuration = tenths;
  return f;
}

// A looping animation of cells, each shown for `tenths` tenths of a second.
cDbAnime Loop(const char* name, std::initializer_list<int> cells, int tenths) {
  cDbAnime a;
  a.m_szName = name;
  for (int c : cells) a.m_lstFrame.push_back(Frame(c, tenths));
  a.m_lstFrame.push_back(Frame(-2, 0));
  return a;
}

cDbAnimeSet Set(const char* name, cDbAnime stand, cDbAnime move, cDbAnime fly, cDbAnime flyMove) {
  cDbAnimeSet s;
  s.m_szName = name;
  s.m_lstAnime = {std::move(stand), std::move(move), std::move(fly), std::move(flyMove)};
  return s;
}

// The BGM database: every tune at full volume.
void DemoMusicDatabase(cDatabase& db) {
  auto entry = [](const char* name, const char* file) {
    cDbBgm b;
    b.m_szName = name;
    b.m_szFile = file;
    b.m_nVolume = 100;
    return b;
  };
  db.m_lstBgm = {cDbBgm{}, entry("stage", kDemoStageTune), entry("title", kDemoTitleTune),
                 entry("world map", kDemoMapTune), entry("clouds", kDemoCloudTune), entry("boss", kDemoBossTune)};
}

// The sword type of the hero's blade: three frames of a tenth of a second each, raised,
// level and lowered, in front of the hero with the hilt in its hand (the offsets point back
// towards the hero whichever way it faces).
cDbSwordType DemoBlade() {
  cDbSwordType t;
  t.m_szName = "blade";
  t.m_szLeftPicture = kDemoSwordLeft;
  t.m_szRightPicture = kDemoSwordRight;
  const std::pair<int, int> frames[] = {{kSwordRaised, -6}, {kSwordLevel, 2}, {kSwordLowered, 8}};
  for (const auto& [cell, dy] : frames) {
    cDbSwordFrame f;
    f.m_nPlacement = 0;
    f.m_nDx = 4;
    f.m_nMirrorX = 1;
    f.m_nDy = dy;
    f.m_nSrcX = cell * 32;
    f.m_nSrcY = 0;
    f.m_nWidth = 32;
    f.m_nHeight = 32;
    f.m_nDuration = 1;
    t.m_lstFrame.push_back(f);
  }
  return t;
}

}  // namespace

cDatabase DemoDatabases() {
  cDatabase db;
  db.m_lstAnimeSet.resize(kSetCount);
  db.m_lstAnimeSet[kSetHero] =
      Set("hero", Loop("stand", {kHeroStand, kHeroStand, kHeroStand, kHeroBlink}, 6),
          Loop("walk", {kHeroWalk1, kHeroWalk2, kHeroWalk3, kHeroWalk4}, 1), Loop("jump", {kHeroJump}, 10),
          Loop("fall", {kHeroFall}, 10));
  db.m_lstAnimeSet[kSetSlime] = Set("slime", Loop("rest", {0, 3}, 5), Loop("hop", {1, 2, 0}, 2),
                                    Loop("rest", {0}, 10), Loop("hop", {2}, 10));
  db.m_lstAnimeSet[kSetBat] =
      Set("bat", Loop("flap", {0, 1, 2, 1}, 1), Loop("flap", {0, 1, 2, 1}, 1), Loop("flap", {0, 1, 2, 1}, 1),
          Loop("flap", {0, 1, 2, 1}, 1));
  db.m_lstAnimeSet[kSetMushroom] = Set("mushroom", Loop("stand", {0}, 10), Loop("walk", {0, 1}, 2),
                                       Loop("stand", {0}, 10), Loop("walk", {0, 1}, 2));
  // A few animations commands can start: the hero's jump and cheer, a hurt flash.
  db.m_lstAnime = {Loop("none", {0}, 10), Loop("jump", {kHeroJump}, 10), Loop("cheer", {kHeroCheer, kHeroStand}, 3),
                   Loop("hurt", {kHeroHurt, kHeroStand}, 1)};
  db.m_lstCharaBmp.resize(1);
  db.m_lstSwordType = {cDbSwordType{}, DemoBlade()};
  // Effects: a sparkle (items, hits) and a puff of smoke (defeated enemies), 4 frames each.
  db.m_lstEffect.resize(3);
  const std::pair<const char*, const char*> effects[] = {{"sparkle", kDemoSparkleEffect}, {"smoke", kDemoSmokeEffect}};
  for (size_t i = 0; i < 2; ++i) {
    cDbEffect& e = db.m_lstEffect[i + 1];
    e.m_szName = effects[i].first;
    e.m_szFile = effects[i].second;
    e.m_nCellWidth = 32;
    e.m_nCellHeight = 32;
    for (int f = 0; f < 4; ++f) {
      cDbEffectFrame fr;
      fr.m_nCell = f;
      fr.m_nDuration = 1;
      e.m_lstFrame.push_back(fr);
    }
    cDbEffectFrame end;
    end.m_nCell = -4;  // finished
    e.m_lstFrame.push_back(end);
  }
  // Character effects: 1 a hit enemy blinks, 2 a defeated enemy bursts apart, 3 the
  // switch wobbles. Screen effects: 1 a short shake when the cannon fires.
  auto kindEntry = [](auto& e, const char* name, int kind, std::initializer_list<int> values) {
    e.m_szName = name;
    e.m_nKind = kind;
    int i = 0;
    for (int v : values) e.m_nValue[i++] = v;
  };
  db.m_lstCharaEffect.resize(4);
  kindEntry(db.m_lstCharaEffect[1], "blink", 6, {5, 2});
  kindEntry(db.m_lstCharaEffect[2], "burst", 1, {5, 0, 32});
  kindEntry(db.m_lstCharaEffect[3], "wobble", 4, {10, 2, 2, 2, 1});
  db.m_lstScrEffect.resize(2);
  kindEntry(db.m_lstScrEffect[1], "shake", 2, {3, 4, 2});
  cDbPicture title;
  title.m_szName = "title";
  title.m_szFile = "bmp\\Title.bmp";
  db.m_lstPicture = {cDbPicture{}, title};
  db.m_lstSound.resize(1);
  for (const DemoSound& s : DemoSounds()) {
    if (s.databaseNumber <= 0) continue;
    if (db.m_lstSound.size() <= static_cast<size_t>(s.databaseNumber)) db.m_lstSound.resize(s.databaseNumber + 1);
    db.m_lstSound[s.databaseNumber].m_szName = s.name;
    db.m_lstSound[s.databaseNumber].m_szFile = s.path;
  }
  DemoMusicDatabase(db);
  return db;
}

}  // namespace zentrel::demo
