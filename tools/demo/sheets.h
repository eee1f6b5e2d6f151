// The demo project's pictures: what each sheet holds and where, and the painters.
//
// Every sheet uses the key colour (magenta, palette number 0) as its transparent
// background; System.bmp, the first file of the surface table, has it at its top-left
// pixel so the runtime takes it as the transparent colour. All cells are 32 × 32 dots.
// Characters are drawn facing LEFT: the runtime shows the sheet as it is for a character
// facing left and its cell-by-cell mirror for one facing right.
#pragma once

#include "demo/canvas.h"

namespace zentrel::demo {

// --- "bmp\Block.bmp", 320 × 480: graphic g at x = (g ÷ 15) × 32, y = (g mod 15) × 32 ----
enum DemoBlockGraphic : int {
  kBlockNone = 0,          // empty (graphic 0 shows nothing)
  kBlockGrass = 1,         // ground with a grass top
  kBlockGrassLeft = 2,     // grass top, left end of a ledge
  kBlockGrassRight = 3,    // grass top, right end of a ledge
  kBlockDirt = 4,          // ground below the grass
  kBlockDirtStones = 5,    // ground with pebbles (variant of 4)
  kBlockBrick = 6,
  kBlockStone = 7,         // bevelled stone block
  kBlockQuestion = 8,      // item block
  kBlockUsed = 9,          // item block after use
  kBlockOneWay = 10,       // wooden one-way platform (solid top 10 dots)
  kBlockSpring = 11,
  kBlockConveyorLeft = 12,
  kBlockConveyorRight = 13,
  kBlockSpikes = 14,       // spikes pointing up
  kBlockGoalFlag = 15,     // goal: the flag at the top of the pole
  kBlockGoalPole = 16,     // goal: the pole
  kBlockGoalBase = 17,     // goal: the stone foot of the pole
  kBlockLadder = 18,
  kBlockWaterTop = 19,
  kBlockWater = 20,
  kBlockIce = 21,
  kBlockCrate = 22,
  kBlockCloud = 23,        // cloud platform
  kBlockSteel = 24,
  kBlockLavaTop = 25,
  kBlockLava = 26,
  kBlockBush = 27,         // decoration
  kBlockFlowers = 28,      // decoration
  kBlockSign = 29,         // decoration: a sign pointing right
  kBlockGraphicCount = 30
};

// --- "bmp\Character1.bmp", 640 × 480: graphic g is row g (y = g × 32); the animation
// cell c is at x = c × 32. "bmp\Character2.bmp" … "Character8.bmp" are empty 32 × 32 sheets.
enum DemoCharacterGraphic : int {
  kCharaNone = 0,     // empty row (the runtime's fallback cell)
  kCharaHero = 1,
  kCharaSlime = 2,
  kCharaBat = 3,
  kCharaMushroom = 4,  // a walking mushroom
  kCharaHedgehog = 5,  // spiky: hurts when jumped on
  kCharaCannon = 6,    // a standing cannon that shoots
};
// Hero cells (row kCharaHero).
enum DemoHeroCell : int {
  kHeroStand = 0, kHeroBlink = 1, kHeroWalk1 = 2, kHeroWalk2 = 3, kHeroWalk3 = 4, kHeroWalk4 = 5,
  kHeroJump = 6, kHeroFall = 7, kHeroHurt = 8, kHeroShoot = 9, kHeroCheer = 10, kHeroDown = 11,
  kHeroCellCount = 12
};
// Slime cells: 0 rest, 1 squashed, 2 stretched (hop), 3 rest (breathing), 4 hurt, 5 flattened.
// Bat cells: 0–3 wing beat (up, middle, down, middle), 4 hurt.
// Mushroom cells: 0–1 walk, 2 hurt, 3 flattened.
// Hedgehog cells: 0–1 walk, 2 hurt.
// Cannon cells: 0 idle, 1 firing.
enum : int { kEnemyHurtSlime = 4, kEnemyHurtBat = 4, kEnemyHurtMushroom = 2, kEnemyHurtHedgehog = 2 };

// --- "bmp\Item.bmp", 128 × 480: graphic g at x = (g ÷ 15) × 64, y = (g mod 15) × 32, two
// animation cells side by side (c = 0, 1).
enum DemoItemGraphic : int {
  kItemNone = 0, kItemCoin = 1, kItemHeart = 2, kItemKey = 3, kItemGem = 4, kItemStar = 5,
  kItemExtraLife = 6, kItemPotion = 7, kItemApple = 8, kItemClock = 9, kItemTrophy = 10,
  kItemGraphicCount = 11
};

// --- "bmp\Shot.bmp", 256 × 960: graphic g at x = (g ÷ 30) × 64, y = (g mod 30) × 32, two
// animation cells side by side. Each shot is centred in its 32 × 32 cell, its 16 × 16 core
// at (8, 8), so the cell-by-cell mirrored copy keeps it in place.
enum DemoShotGraphic : int {
  kShotNone = 0, kShotEnergy = 1, kShotFireball = 2, kShotOrb = 3, kShotArrow = 4, kShotStar = 5,
  kShotIce = 6, kShotBomb = 7, kShotGraphicCount = 8
};

// --- "bmp\Mark.bmp", 256 × 480: mark m at x = (m ÷ 15) × 32, y = (m mod 15) × 32 --------
enum DemoMark : int {
  kMarkExclaim = 0, kMarkQuestion = 1, kMarkHeart = 2, kMarkAnger = 3, kMarkNote = 4, kMarkSweat = 5,
  kMarkSleep = 6, kMarkSparkle = 7, kMarkArrowDown = 8, kMarkSkull = 9, kMarkDots = 10, kMarkCount = 11
};

// --- "bmp\System.bmp", 320 × 192 -------------------------------------------------------
//   (0, 0, 128, 32)  "STAGE" banner        (160, 0, 80, 32) "START" banner
//   (0, 32, 128, 32) "REPLAY" banner       (0, 64, 128, 32) "CLEAR!" banner
//   (0, 96, 144, 32) "GAME OVER" banner
//   (d × 32, 128)    32 × 32 digits 0–9 (stage number)
//   (d × 32, 160)    32 × 32 digits 0–9 (time left)
// The key colour fills the rest, top-left pixel included.

// --- "bmp\Font.bmp", 416 × 16: the fonts' letter sheet; letter a + i is the 16 × 16 cell at
// x = i × 16 (small gold capitals).
inline constexpr int kLetterCell = 16;

// --- "bmp\Status.bmp", 640 × 176: the status bar ---------------------------------------
//   (0, 0, 640, 20)       the bar's background
//   (16 × item, 32)       16 × 16 icons: total score, stage score, HP, SP, lives
//   (0, 128) / (64, 128)  50 × 16 HP / SP bar frames
//   (0, 144) / (64, 144)  their fillings; (0, 160) / (64, 160) the fillings of a low value

// --- "bmp\MapChip.bmp", 160 × 96: chip c at ((c mod 5) × 32, (c ÷ 5) × 32) -------------
enum DemoMapChip : int {
  kChipGrass = 0, kChipFlowers = 1, kChipWater = 2, kChipSand = 3, kChipTree = 4, kChipPathH = 5,
  kChipPathV = 6, kChipPathCross = 7, kChipMountain = 8, kChipBridge = 9, kChipShore = 10, kChipRock = 11,
  kChipCastle = 12, kChipHouse = 13, kChipForest = 14, kChipCount = 15
};

// --- "bmp\MenuSystem.bmp", 128 × 128: the menus' pictures ------------------------------
//   (0, 0, 32, 32) the title's cursor      (64, 0, 16, 16) the menus' small cursor
//   (0, 48, 16, 16) the lives icon
//   the world map's hero, two 32 × 32 cells side by side: down (0, 64), up (64, 64),
//   left (64, 96), right (0, 96)

// --- "bmp\MapPoint.bmp", 64 × 128: icon n at y = n × 32; x = 0 not cleared, 32 cleared --
enum DemoMapPoint : int { kPointStage = 0, kPointCastle = 1, kPointBonus = 2, kPointGate = 3, kPointCount = 4 };

// Other pictures: "bmp\Title.bmp" 640 × 480 (the title; the lower middle is left calm for
// the menu), "bmp\Window.bmp" 640 × 480 (message window background),
// "bmp\back\Sky.bmp" 640 × 480 (far layer: sky, clouds, mountains; opaque),
// "bmp\back\Hills.bmp" 640 × 480 (near layer: hills; key colour above them). Both layers
// tile seamlessly left to right. "bmp\Palette.bmp" 160 × 136, 8-bit: its colour table is
// the common palette, the 16 × 16 swatch at (0, 8) repeats it one pixel per entry, and
// 8 × 8 squares at (32 + 8x, 8 + 8y) show the same colours large.

Canvas PaintBlockSheet();
Canvas PaintCharacterSheet();
Canvas PaintEmptyCharacterSheet();
Canvas PaintItemSheet();
Canvas PaintShotSheet();
Canvas PaintMarkSheet();
Canvas PaintSystemSheet();
Canvas PaintWindowPicture();
Canvas PaintTitle();
Canvas PaintMapChips();
Canvas PaintMapPoints();
Canvas PaintMenuSystem();
Canvas PaintSkyLayer();
// "bmp\back\Castle.bmp" 640 × 480, opaque: the castle keep's hall (stone wall, windows onto
// the night, banners, torches).
Canvas PaintCastleHall();
Canvas PaintHillsLayer();
// Effect strips (four 32 × 32 frames side by side): "bmp\effect\Sparkle.bmp" (a star burst
// that grows and fades) and "bmp\effect\Smoke.bmp" (a puff that rises and thins).
Canvas PaintSparkleEffect();
Canvas PaintSmokeEffect();
// The sword's swing: "bmp\sword\BladeL.bmp" (facing left) and "bmp\sword\BladeR.bmp"
// (facing right), 96 × 32: the cells raised (x = 0), level (32) and lowered (64); the right
// picture mirrors each cell in place.
enum DemoSwordCell : int { kSwordRaised = 0, kSwordLevel = 1, kSwordLowered = 2, kSwordCellCount = 3 };
Canvas PaintSwordLeft();
Canvas PaintSwordRight();
Canvas PaintPaletteSwatch();
Canvas PaintLetterSheet();
Canvas PaintStatusPicture();

}  // namespace zentrel::demo
