// Effects in a running stage: the effect command's records (placement and display scale),
// character effects started by commands and at death (the dying character staying while
// its death effect shows), the screen effect over the picture, and golden pictures of
// every character and screen effect kind on a small fixture.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "objects/effect_records.h"
#include "play/draw_stage.h"
#include "play/effect_drawing.h"
#include "play_fixture.h"
#include "render/dd.h"
#include "render/png_write.h"
#include "render/surface_load.h"
#include "support/golden_picture.h"

namespace zentrel::playtest {
namespace {

// Runs effects inside a small stage, or directly against the drawing functions, and checks them by
// numbers, by single pixels and by stored pictures. EffectDatabase supplies short effects, a flow
// command or StartEffect sets one going, and Timers plays frames and steps the effects so that
// their lengths can be counted. The pixel tests draw the current state first and step it
// afterwards, so frame 0 is seen too. They work on the global back buffer and common palette
// between DDInit and DDEnd, and the tests that change palette entries put them back.
cDbCharaEffect Kind(int kind, std::initializer_list<int> values) {
  cDbCharaEffect e;
  e.m_nKind = kind;
  int i = 0;
  // Values fill the entry from index 0 upwards; those not listed keep what a new entry holds.
  for (int v : values) e.m_nValue[i++] = v;
  return e;
}

// A database with one 32 × 32 effect animation of two frames of 0.1 s, a blink (1), a burst
// (2) and a shake (screen 1).
void EffectDatabase(cDatabase& db) {
  // Entry 0 stays empty because effect numbers count from 1 and 0 means no effect; the two lists
  // below follow the same rule.
  db.m_lstEffect.resize(2);
  cDbEffect& e = db.m_lstEffect[1];
  e.m_nCellWidth = e.m_nCellHeight = 32;
  for (int cell : {0, 1}) {
    cDbEffectFrame f;
    f.m_nCell = cell;
    // Durations count tenths of a second, so two frames of 1 last 0.2 s, which is 12 drawn frames
    // at 60 per second.
    f.m_nDuration = 1;
    e.m_lstFrame.push_back(f);
  }
  db.m_lstCharaEffect = {Kind(0, {}), Kind(kCeBlink, {5, 2}), Kind(kCeBurst, {5, 0, 32})};
  cDbScrEffect shake;
  shake.m_nKind = kSeShakeX;
  // Again tenths of a second: 10 makes the shake last 60 drawn frames, while the 5 in the blink
  // and burst above gives 30.
  shake.m_nValue[0] = 10;
  shake.m_nValue[1] = 4;
  shake.m_nValue[2] = 4;
  db.m_lstScrEffect = {cDbScrEffect{}, shake};
  // Comes after the lists are filled: it makes the prepared lists that the tests hand to
  // StartEffect.
  BuildDatabaseTables(db);
}

// One drawn frame's timers without pictures.
void Timers(PlayRig& rig, int frames) {
  for (int i = 0; i < frames; ++i) {
    // The flows run first, so an effect started in this frame is already stepped once at its end
    // and stands at frame 1 after Timers(rig, 1).
    rig.play.PlayFrame(kNoInput);
    rig.play.AdvanceFrameTimers();
    rig.play.StepEffectTimers();
  }
}

TEST(EffectPlay, EffectCommandPlacesScaledRecords) {
  struct Case {
    const char* what;
    // In order: effect number, placement (0 screen centre, 3 top-left, 4 centre of a block), x, y,
    // x offset, y offset, scale in per cent, stop flag, and 1 for x and y in dots instead of
    // blocks of 32. For example 3, 2, 3, 5, -4 gives 2 * 32 + 5 = 69 and 3 * 32 - 4 = 92. At 105 %
    // the cell is 33.6 dots, rounded to 34, and half of that, 17, is taken from the centre.
    std::vector<int32_t> params;
    double x, y;  // relative to the camera
    int size;
  } cases[] = {
      {"screen centre", {1, 0, 0, 0, 0, 0, 100, 0, 0}, 320 - 16, 240 - 16, 32},
      {"200 %: twice the cell, centred by its doubled size", {1, 0, 0, 0, 0, 0, 200, 0, 0}, 320 - 32, 240 - 32, 64},
      {"screen top-left in blocks with offsets", {1, 3, 2, 3, 5, -4, 100, 0, 0}, 64 + 5, 96 - 4, 32},
      {"screen centre in blocks, 200 %", {1, 4, 2, 3, 0, 0, 200, 0, 0}, 64 + 16 - 32, 96 + 16 - 32, 64},
      {"screen top-left in dots", {1, 3, 70, 80, 0, 0, 100, 0, 1}, 70, 80, 32},
      {"105 % rounds to the nearest dot", {1, 0, 0, 0, 0, 0, 105, 0, 0}, 320 - 17, 240 - 17, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageBuilder b;
    b.Floor().Hero(2, 13).Chara(10, 13).Flow(MakeFlow(0, {Cmd(29, c.params), Cmd(1).Time(100)}));
    PlayRig rig;
    EffectDatabase(rig.db);
    rig.Start(b);
    rig.Frames(1);
    const StageEffects& fx = rig.play.Effects();
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(fx.records.size(), 1u);
    const EffectRecord& r = fx.records.front();
    const cObjectWorld& w = rig.play.World();
    // Records hold stage coordinates, so the camera position is taken off before comparing with a
    // place on the screen.
    EXPECT_DOUBLE_EQ(r.x - w.m_CamX.m_dPos, c.x);
    EXPECT_DOUBLE_EQ(r.y - w.m_CamY.m_dPos, c.y);
    EXPECT_EQ(r.width, c.size);
    EXPECT_EQ(r.scaled, c.size != 32);
  }
  // Effect 0 empties the list; an effect plays its frames (12 frames) and leaves.
  StageBuilder b;
  // Same centred effect, but with the stop flag (the eighth value) set.
  b.Floor().Hero(2, 13).Chara(10, 13).Flow(MakeFlow(0, {Cmd(29, {1, 0, 0, 0, 0, 0, 100, 1, 0}), Cmd(1).Time(100)}));
  PlayRig rig;
  EffectDatabase(rig.db);
  rig.Start(b);
  // -1 tells a request that never came from one for 0 frames.
  int waited = -1;
  // The handler notes the request and returns without waiting, so the frames are still played one
  // by one by Timers below.
  rig.play.Env().modalWait = [&](const ModalWaitRequest& wait) {
    EXPECT_EQ(wait.kind, 2);
    EXPECT_FALSE(wait.waitKey);
    waited = wait.frames;
  };
  Timers(rig, 1);
  EXPECT_EQ(waited, 12);  // a stopping effect asks for the sum of its frames
  ASSERT_EQ(rig.play.Effects().records.size(), 1u);
  EXPECT_TRUE(rig.play.Effects().records[0].stopAnimation);
  // Makes 11 frames with the one above: the record must still be there, and the twelfth frame
  // removes it.
  Timers(rig, 10);
  EXPECT_EQ(rig.play.Effects().records.size(), 1u);
  Timers(rig, 1);
  EXPECT_TRUE(rig.play.Effects().records.empty());
  // The flow did not place the effect a second time during those frames.
  EXPECT_EQ(rig.play.Effects().recordsAdded, 1);
}

TEST(EffectPlay, CharacterAndScreenEffectsRunWhileDrawn) {
  StageBuilder b(120, 15);
  b.Floor().Hero(2, 13).Chara(10, 13).Flow(MakeFlow(0, {Cmd(30, {1, 0, 0}), Cmd(31, {1, 0, 0}), Cmd(1).Time(1000)}));
  b.Chara(100, 13);  // far off the screen
  PlayRig rig;
  EffectDatabase(rig.db);
  rig.Start(b);
  cChara& far = rig.Chara(2);
  // Started by hand, as this character has no flow of its own. Column 100 lies 3200 dots along,
  // while the picture is 640 wide.
  StartEffect(far.m_Effect, rig.db.m_lstCharaEffectPrep, 1, kRunNormal, false);
  Timers(rig, 1);
  cChara& near = rig.Chara(1);
  ASSERT_TRUE(near.m_Effect.Running());
  EXPECT_EQ(near.m_Effect.frame, 1);
  EXPECT_EQ(rig.play.Effects().screen.number, 1);
  // The blink lasts 0.5 s of drawn frames; the shake 1.0 s.
  Timers(rig, 29);
  // 1 + 29 = 30 drawn frames end the blink; the shake is then halfway through its 60.
  EXPECT_FALSE(near.m_Effect.Running());
  EXPECT_TRUE(rig.play.Effects().screen.Running());
  Timers(rig, 30);
  EXPECT_FALSE(rig.play.Effects().screen.Running());
  EXPECT_EQ(rig.play.Effects().screenEffectsStarted, 1);
  // A character off the screen is not drawn: its effect waits.
  EXPECT_TRUE(far.m_Effect.Running());
  EXPECT_EQ(far.m_Effect.frame, 0);
}

TEST(EffectPlay, DyingCharacterStaysUntilItsDeathEffectEnds) {
  for (const bool withEffect : {true, false}) {
    SCOPED_TRACE(withEffect);
    StageBuilder b;
    b.Floor().Hero(2, 13).Chara(10, 13).EditChara([withEffect](cCharaDef& d) { d.m_nDeathEffect = withEffect ? 2 : 0; });
    PlayRig rig;
    EffectDatabase(rig.db);
    rig.Start(b);
    // The character may leave the world below, so later checks look it up by identity and do not
    // use a reference to it.
    const int id = rig.Chara(1).m_nIdentity;
    rig.Chara(1).m_nHp = 0;
    const int r = rig.play.World().ProcessCharacterDeath(rig.Chara(1));
    ASSERT_EQ(r, 0);
    Timers(rig, 1);
    const bool present = rig.play.World().FindByIdentity(id) != nullptr;
    EXPECT_EQ(present, withEffect);
    if (!withEffect) continue;
    EXPECT_TRUE(rig.play.World().FindByIdentity(id)->m_bDeathEffect);
    // 1 + 29 frames play the burst to its end; one further frame leaves room for the character to
    // be removed.
    Timers(rig, 29);  // the burst lasts 30 drawn frames
    Timers(rig, 1);
    EXPECT_EQ(rig.play.World().FindByIdentity(id), nullptr);
  }
}

TEST(EffectPlay, ShakeUncoversAStripOfColour16) {
  ASSERT_TRUE(DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
  // The palette is global, so the entry is kept here and put back at the end for the tests that
  // follow.
  const PALETTEENTRY_ keep = g_CommonPalette[16];
  g_CommonPalette[16] = PALETTEENTRY_{10, 20, 30, 0};
  cDatabase db;
  EffectDatabase(db);
  RunningEffect e;
  StartEffect(e, db.m_lstScrEffectPrep, 1, kRunNormal, false);
  std::vector<int> offsets;
  for (int f = 0; f < 60; ++f) {
    // The effect is drawn into the back buffer itself, so without a fresh white picture the strip
    // of the frame before would remain.
    std::fill(g_BackBuffer.lpDT->texels.begin(), g_BackBuffer.lpDT->texels.end(), 0xFFFFFFFFu);
    DrawScreenEffect(e, &g_BackBuffer, &g_WorkSD, 320, 240);
    // Read before StepEffect, so it is the offset the picture above was drawn with.
    const int off = ShakeOffset(e);
    offsets.push_back(off);
    const uint32_t strip = 0xFF0A141Eu;
    if (off > 0) {
      // A shift of 4 to the right uncovers columns 0 to 3: column 3 has the strip's colour and
      // column 4 is still picture. A shift of -4 uncovers 636 to 639, so the border lies between
      // 635 and 636.
      EXPECT_EQ(g_BackBuffer.Row(100)[off - 1], strip);
      EXPECT_EQ(g_BackBuffer.Row(100)[off], 0xFFFFFFFFu);
    } else if (off < 0) {
      EXPECT_EQ(g_BackBuffer.Row(100)[640 + off], strip);
      EXPECT_EQ(g_BackBuffer.Row(100)[639 + off], 0xFFFFFFFFu);
    } else {
      EXPECT_EQ(g_BackBuffer.Row(100)[0], 0xFFFFFFFFu);
    }
    StepEffect(e, db.m_lstScrEffectPrep);
  }
  // Reaching both ends also proves that the checks for either direction were run.
  EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 4);
  EXPECT_EQ(*std::min_element(offsets.begin(), offsets.end()), -4);
  EXPECT_FALSE(e.Running());
  g_CommonPalette[16] = keep;
  DDEnd();
}

// --- golden pictures ---------------------------------------------------------------------------

// A 32 × 32 sprite: a face on a transparent ground, different on its mirrored side.
void PaintSprite(DDSURFACEDATA& sheet, bool mirrored) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16;
      uint32_t c = 0;  // transparent
      // A disc of radius 14 around (16, 16). Red grows with x and green with y, at most 31 * 8 =
      // 248, so a turned or displaced part can be recognised by its colour.
      if (dx * dx + dy * dy < 14 * 14) c = 0xFF000000u | (static_cast<uint32_t>(x * 8) << 16) | (y * 8u) << 8 | 0x60;
      // Two eyes 5 dots either side of the middle, and a mouth 11 dots wide.
      if ((dy == -4 && (dx == -5 || dx == 5)) || (dy == 6 && dx > -6 && dx < 6)) c = 0xFF101010u;
      // Painted last, over the disc: the yellow patch shows in a picture that the mirrored sheet
      // was used.
      if (mirrored && x < 6 && y > 12 && y < 20) c = 0xFFFFFF00u;
      sheet.Row(y + 32)[x] = c;  // row 1: graphic 1
    }
}

// The character sheets of the fixture: graphic 1 is the sprite, both ways round.
struct SpriteSheets {
  std::array<DDSURFACEDATA, SURFACE_COUNT> table;
  SheetSet sheets;
  SpriteSheets() {
    AllocatePicture(table[SURF_CHARA], 64, 480, 0, true);
    AllocatePicture(table[SURF_CHARA_MIRROR], 64, 480, 0, true);
    PaintSprite(table[SURF_CHARA], false);
    PaintSprite(table[SURF_CHARA_MIRROR], true);
    // Points into this same object, so a copy would still refer to the first one's surfaces; the
    // tests use the fixture in place.
    sheets.table = table.data();
  }
};

TEST(EffectPlay, BlinkHidesTheCharacterOnAlternatePairsOfFrames) {
  ASSERT_TRUE(DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
  SpriteSheets fixture;
  StageBuilder b;
  b.Floor().Hero(2, 13);
  PlayRig rig;
  rig.Start(b);
  cChara& c = *rig.play.World().Hero();
  // Number 1 needs an empty pair before it. A length of 1 is 0.1 s, or 6 frames, and the 2 changes
  // the state every two frames: shown, hidden, shown.
  const std::vector<PreparedPair> prep = {PreparedPair{}, {PrepareCharaEffect(Kind(kCeBlink, {1, 2}), false),
                                                           PrepareCharaEffect(Kind(kCeBlink, {1, 2}), true)}};
  StartEffect(c.m_Effect, prep, 1, kRunNormal, false);
  EffectCanvas canvas;
  std::vector<bool> shown;
  while (c.m_Effect.Running()) {
    DDSURFACEDATA tile;
    AllocatePicture(tile, 32, 32, 0xFF000000u, false);
    DrawCharaEffect(fixture.sheets, c, 0, 0, &tile, 0, 0, canvas, nullptr);
    // The middle of the face is 0xFF808060, so a pixel still black means nothing was drawn.
    shown.push_back(tile.Row(16)[16] != 0xFF000000u);
    StepEffect(c.m_Effect, prep);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, true, true}));
  DDEnd();
}

TEST(EffectPlay, GoldenPicturesOfEveryKind) {
  ASSERT_TRUE(DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
  // The whole palette is replaced by a fixed ramp, so the stored pictures do not depend on the
  // colours loaded before; the copy is put back at the end.
  std::array<PALETTEENTRY_, 256> keep;
  std::copy(std::begin(g_CommonPalette), std::end(g_CommonPalette), keep.begin());
  for (int i = 0; i < 256; ++i)
    g_CommonPalette[i] = PALETTEENTRY_{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 128, 0};
  SpriteSheets fixture;
  const SheetSet& sheets = fixture.sheets;

  // Character kinds: three frames of a 1.0 s pass (first, middle, last) side by side.
  struct CharaCase {
    const char* name;
    cDbCharaEffect entry;
  } charaCases[] = {
      {"chara_burst", Kind(kCeBurst, {10, 0, 16})},
      {"chara_split_rows", Kind(kCeSplitRows, {10, 0, 8, 4})},
      {"chara_split_columns", Kind(kCeSplitColumns, {10, 0, 8, 4})},
      {"chara_wave_rows", Kind(kCeWaveRows, {10, 0, 8, 2, 2})},
      {"chara_wave_columns", Kind(kCeWaveColumns, {10, 0, 8, 2, 1})},
      {"chara_blink", Kind(kCeBlink, {10, 2})},
      {"chara_rotate_a", Kind(kCeRotateA, {10, 0, 180})},
      {"chara_rotate_b", Kind(kCeRotateB, {10, 0, 90})},
      {"chara_rotate_depth", Kind(kCeRotateDepth, {10, 0, 32})},
      {"chara_circle", Kind(kCeCircle, {10, 16, 4, 2})},
      {"chara_enlarge", Kind(kCeEnlarge, {10, 0, 32})},
      {"chara_lens", Kind(kCeLens, {10, 100, 5, 0, 0})},
      {"chara_colour_change", Kind(kCeColourChange, {10, 1, 4, 200})},
      {"chara_half", Kind(kCeHalf, {10, 30})},
      {"chara_mosaic", Kind(kCeMosaic, {10, 1, 8})},
      {"chara_blur", Kind(kCeBlur, {10, 1, 4})},
  };
  StageBuilder b;
  b.Floor().Hero(2, 13);
  PlayRig rig;
  rig.Start(b);
  cChara& c = *rig.play.World().Hero();
  for (const CharaCase& k : charaCases) {
    SCOPED_TRACE(k.name);
    const std::vector<PreparedPair> prep = {PreparedPair{}, {PrepareCharaEffect(k.entry, false),
                                                             PrepareCharaEffect(k.entry, true)}};
    DDSURFACEDATA strip;
    // Three tiles of 96 side by side. The 32-dot character sits at (32, 32), leaving a margin of
    // its own size for effects that reach beyond it.
    AllocatePicture(strip, 3 * 96, 96, 0xFF406080u, false);
    EffectCanvas canvas;
    for (int shot = 0; shot < 3; ++shot) {
      // Every shot starts over and is stepped to its frame; 59 is the last of the 60 frames, since
      // one more step would end the effect.
      StartEffect(c.m_Effect, prep, 1, kRunNormal, false);
      const int frame = shot == 0 ? 0 : shot == 1 ? 30 : 59;
      for (int f = 0; f < frame; ++f) StepEffect(c.m_Effect, prep);
      // Each frame on its own 96 × 96 tile, the character in the middle.
      DDSURFACEDATA tile;
      AllocatePicture(tile, 96, 96, 0xFF406080u, false);
      DrawCharaEffect(sheets, c, 0, 0, &tile, 32, 32, canvas, nullptr);
      DDBlt(&strip, shot * 96, 0, 96, 96, &tile, 0, 0, 0);
    }
    CheckGoldenPicture(strip, "play/golden/effects", k.name);
  }
  c.m_Effect = RunningEffect{};

  // Screen kinds: a 640 × 480 stage picture of stripes and a grid, three frames at a
  // quarter of their size.
  struct ScreenCase {
    const char* name;
    int kind;
    std::initializer_list<int> values;
  } screenCases[] = {
      {"screen_move", kSeMove, {10, 0, 0, 320, 120}},
      {"screen_shake_x", kSeShakeX, {10, 40, 2}},
      {"screen_shake_y", kSeShakeY, {10, 40, 2}},
      {"screen_split_rows", kSeSplitRows, {10, 0, 160, 8}},
      {"screen_split_columns", kSeSplitColumns, {10, 0, 120, 10}},
      {"screen_wave_rows", kSeWaveRows, {10, 0, 64, 4, 8}},
      {"screen_wave_columns", kSeWaveColumns, {10, 0, 48, 4, 10}},
      {"screen_blink", kSeBlink, {10, 10}},
      {"screen_rotate", kSeRotate, {10, 0, 90}},
      {"screen_circle", kSeCircle, {10, 640, 0, 8}},
      {"screen_enlarge", kSeEnlarge, {10, 640, 1280}},
      {"screen_lens", kSeLens, {10, 1500, 5, 0, 0}},
      {"screen_mosaic", kSeMosaic, {10, 1, 30}},
  };
  for (const ScreenCase& k : screenCases) {
    SCOPED_TRACE(k.name);
    cDbScrEffect entry;
    entry.m_nKind = k.kind;
    int i = 0;
    for (int v : k.values) entry.m_nValue[i++] = v;
    const std::vector<PreparedPair> prep = {PreparedPair{}, {PrepareScreenEffect(entry, false),
                                                             PrepareScreenEffect(entry, true)}};
    DDSURFACEDATA strip;
    // Three pictures of 160 × 120, a quarter of 640 × 480 each way.
    AllocatePicture(strip, 3 * 160, 120, 0xFF000000u, false);
    for (int shot = 0; shot < 3; ++shot) {
      RunningEffect e;
      StartEffect(e, prep, 1, kRunNormal, false);
      // Frames 5, 30 and 55 of 60, thus near the ends but not on them.
      const int frame = shot == 0 ? 5 : shot == 1 ? 30 : 55;
      for (int f = 0; f < frame; ++f) StepEffect(e, prep);
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
          g_BackBuffer.Row(y)[x] = (x % 64 < 4 || y % 48 < 4) ? 0xFFFFFFFFu
                                                               : 0xFF000000u | ((x / 64) * 25u) << 16 | ((y / 48) * 25u) << 8 | 0x40;
      DrawScreenEffect(e, &g_BackBuffer, &g_WorkSD, 200, 300);
      DDBltStretch(&strip, shot * 160, 0, 160, 120, &g_BackBuffer, 0, 0, 640, 480, 0);
    }
    CheckGoldenPicture(strip, "play/golden/effects", k.name);
  }
  std::copy(keep.begin(), keep.end(), std::begin(g_CommonPalette));
  DDEnd();
}

}  // namespace
}  // namespace zentrel::playtest
