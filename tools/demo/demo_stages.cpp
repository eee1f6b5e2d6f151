#include "demo/demo_stages.h"

#include <algorithm>
#include <memory>

#include "data/database.h"
#include "demo/demo_assets.h"
#include "demo/demo_databases.h"
#include "demo/demo_project.h"
#include "demo/sheets.h"
#include "platform/cp932.h"
#include "script/summon_commands.h"
#include "stage/stage.h"

namespace zentrel::demo {
namespace {

// The sounds the stages' own records ask for: the hero's jump, the coin and the heart.
void DemoStageSounds(std::vector<cFlow>& heroFlows, cItemDef& coin, cItemDef& heart) {
  for (cFlow& f : heroFlows)
    for (cCmd& c : f.m_vCmd)
      if (CharaTypeOf(c) == CommandType::Jump) c.m_nSound = kSndJump;
  coin.m_nPickSound = kSndCoin;
  heart.m_nPickSound = kSndPowerUp;
}
// Stage palette entries shared by both stages.
enum DemoBlock : int {
  kPalGrass = 1, kPalGrassLeft, kPalGrassRight, kPalDirt, kPalBrick, kPalStone, kPalOneWay, kPalQuestion,
  kPalSpikes, kPalGoalFlag, kPalGoalPole, kPalGoalBase, kPalBush, kPalFlowers, kPalSign, kPalCloud, kPalSpring, kPalBlockCount
};
// The builder places the hero from entry 2.
enum DemoChara : int { kPalSlime = 1, kPalHero = 2, kPalBat, kPalMushroom, kPalLift, kPalSwitch, kPalCannon, kPalCharaCount };

cBlockDef Block(const char* name, int graphic, int hitKind) {
  cBlockDef b;
  b.m_szName = name;
  b.m_nGraphic = static_cast<int16_t>(graphic);
  b.m_nHitKind = static_cast<int8_t>(hitKind);
  return b;
}

cCharaDef Chara(const char* name, int graphic, int set, int side, int hp, int bodyPower) {
  cCharaDef c;
  c.m_szName = name;
  c.m_nGraphic = static_cast<int16_t>(graphic);
  c.m_nAnimeSet = static_cast<int16_t>(set);
  c.m_nSide = static_cast<int8_t>(side);
  c.m_nMaxHp = hp;
  c.m_nBodyPower = bodyPower;
  return c;
}

// The lift's speed (tenths of a dot per frame).
constexpr int kLiftSpeed = 20;

// Flows (as the editor would author them) ---------------------------------------------------

cEdMove Walk(int dir, int speed) {
  cEdMove m;
  m.m_nDir = static_cast<int8_t>(dir);
  m.m_nSpeed = static_cast<int16_t>(speed);
  return m;
}

// The hero: walks while left or right is held, jumps 5 hbl on button 1. (A walk command of
// use time 0 starts once per frame, so at two steps per frame it covers one step a frame.)
std::vector<cFlow> HeroFlows() {
  cFlow right = MakeFlow(0, {Cmd(2).Move(Walk(3, 50))});
  right.m_bKeyHold = 1;
  right.m_vKeyCond.push_back(HeldKey(2));
  cFlow left = MakeFlow(0, {Cmd(2).Move(Walk(2, 50))});
  left.m_bKeyHold = 1;
  left.m_vKeyCond.push_back(HeldKey(1));
  cFlow jump = MakeFlow(0, {Cmd(10, {0, 0, 5, 0, 0}).Move(cEdMove{})});
  jump.m_vKeyCond.push_back(HeldKey(11));
  return {right, left, jump};
}

// Walking enemies patrol: forward on the ground, turning at walls and ledges.
std::vector<cFlow> PatrolFlows(int speed) {
  cEdMove m = Walk(0, speed);
  return {MakeFlow(0, {Cmd(3).Time(50).Move(m)})};
}

// The lift waits four seconds at the bottom, rises `rise` blocks, waits three seconds at
// the top and comes down again. (A flying character stays within the scrolling area: the
// lift climbs past the screen's top only while the camera follows its rider.)
std::vector<cFlow> LiftFlows(int rise) {
  cEdMove up, down;
  up.m_nDir = 6;
  up.m_nSpeed = kLiftSpeed;
  down.m_nDir = 7;
  down.m_nSpeed = kLiftSpeed;
  // kLiftSpeed tenths of a dot per frame are 0.6 × kLiftSpeed dots per tenth of a second.
  const int16_t time = static_cast<int16_t>((rise * 32 * 10 + kLiftSpeed * 6 - 1) / (kLiftSpeed * 6));
  return {MakeFlow(0, {Cmd(1).Time(40), Cmd(2).Time(time).Move(up), Cmd(1).Time(30), Cmd(2).Time(time).Move(down)})};
}

// The bat circles (radius 2 hbl, one turn in three seconds).
std::vector<cFlow> CircleFlows() {
  cEdMove m;
  m.m_nParam = 2;
  m.m_nAngle = 0;
  m.m_nDist = 360;
  return {MakeFlow(0, {Cmd(4).Time(30).Move(m)})};
}

// The stage palette's items.
enum : int { kPalCoin = 1, kPalHeart = 2, kPalGoal = 3, kPalWeapon = 4, kPalItemCount = 5 };

// --- Shots --------------------------------------------------------------------------------
// The hero fires on button 2 (an energy bolt, forwards); the weapon item turns the shot
// into a fan of three fireballs. The cannon fires an orb aimed at the hero every two
// seconds. The hero's shots take out the cannon's (cancel strength 3 against 1).

constexpr int kHeroShotFlowId = 7;

cEdShot Bullet(int graphic, int side, int speed, int range, int power, int impact, int cancelValue) {
  cEdShot s;
  s.m_nGraphic = static_cast<int8_t>(graphic);
  s.m_nZ = 3;
  s.m_nCount = 1;
  s.m_nSide = static_cast<int8_t>(side);
  s.m_nSpeed = static_cast<int16_t>(speed);
  s.m_bRange = 1;
  s.m_nRange = static_cast<int16_t>(range);
  s.m_nPower = power;
  s.m_nImpact = static_cast<int8_t>(impact);
  s.m_nEffect = 1;  // the sparkle
  s.m_bCancel = 1;
  s.m_nCancelValue = static_cast<int8_t>(cancelValue);
  return s;
}

cCmd ShotCmd(const cEdShot& shot) {
  CmdBuilder c = Cmd(11).Time(1);
  c.cmd.m_spShot = std::make_shared<cEdShot>(shot);
  c.cmd.m_nSound = kShotSound;
  return c;
}

// Fires `shot` once while button 2 is held, at most every 0.3 s.
cFlow HeroShotFlow(const cEdShot& shot) {
  cFlow f = MakeFlow(0, {ShotCmd(shot), Cmd(1).Time(2)}, kHeroShotFlowId);
  f.m_vKeyCond.push_back(HeldKey(12));
  return f;
}

cEdShot HeroBolt() { return Bullet(kShotEnergy, 1, 80, 14, 1, 3, 3); }

cEdShot HeroFan() {
  cEdShot s = Bullet(kShotFireball, 1, 70, 12, 1, 3, 3);
  s.m_nFormation = 2;  // fan
  s.m_nCount = 3;
  s.m_nFormationValue[0] = 20;
  return s;
}

std::vector<cFlow> CannonFlows() {
  cEdShot orb = Bullet(kShotOrb, 2, 30, 8, 1, 0, 1);
  orb.m_nMoveType = 1;  // aimed at the hero as it leaves
  // Each shot shakes the screen.
  return {MakeFlow(0, {Cmd(1).Time(20), ShotCmd(orb), Cmd(31, {kScreenShake, 0, 0})})};
}

// Enemies blink when a shot hits them; when they are defeated they burst apart and a puff
// of smoke rises from their middle.
void EnemyEffects(cCharaDef& d) {
  d.m_nDeathEffect = kCharaEffectBurst;
  d.m_vFlow.push_back(MakeFlow(9, {Cmd(30, {kCharaEffectBlink, 0, 0})}));
  d.m_vFlow.push_back(MakeFlow(5, {Cmd(29, {kEffectSmoke, 1, 0, 0, 0, 0, 100, 0, 0})}));
}

// The palette's share of the shots: hit boxes, the hero's shot, the cannon, the weapon item
// and a score for the defeated enemies.
void DemoShots(cStage& s) {
  s.m_nHeroShotW = s.m_nHeroShotH = 10;
  s.m_nCpuShotW = s.m_nCpuShotH = 8;
  s.m_vCharaPal[kPalHero].m_vFlow.push_back(HeroShotFlow(HeroBolt()));
  for (int e : {kPalSlime, kPalBat, kPalMushroom}) s.m_vCharaPal[static_cast<size_t>(e)].m_nScore = 100;
  cCharaDef& cannon = s.m_vCharaPal[kPalCannon];
  cannon = Chara("cannon", kCharaCannon, kSetNone, 2, 3, 1);
  cannon.m_nScore = 300;
  cannon.m_vFlow = CannonFlows();
  for (int e : {kPalSlime, kPalBat, kPalMushroom, kPalCannon}) EnemyEffects(s.m_vCharaPal[static_cast<size_t>(e)]);
  cItemDef& weapon = s.m_vItemPal[kPalWeapon];
  weapon.m_szName = "fire flower";
  weapon.m_nGraphic = kItemStar;
  CmdBuilder change = ItemCmd(1, {1, kHeroShotFlowId});  // replaces the shot flow
  change.cmd.m_vFlow = {HeroShotFlow(HeroFan())};
  // Taking it flashes the screen golden twice (60 %, 0.5 s a flash).
  weapon.m_vCmd = {change, ItemCmd(18, {255, 224, 96, 60, 0, 5, 1, 2})};
}


// A coin adds 100 to the stage score: a status operation on the system's score.
constexpr int kCoinScore = 100;
constexpr int kCoinCounter = 2;
std::vector<cCmd> CoinScoreCommands() {
  std::vector<int32_t> p(22, 0);
  p[3] = 5;            // the system
  p[4] = 3;            // its score
  p[5] = 1;            // add
  p[7] = kCoinScore;   // a constant
  // Stage variable 2 counts the coins taken (the signpost's message shows it).
  std::vector<int32_t> count(22, 0);
  count[0] = 1;  // a variable
  count[1] = 1;  // of the stage
  count[2] = kCoinCounter;
  count[5] = 1;  // add
  count[7] = 1;
  return {ItemCmd(7, p), ItemCmd(7, count)};
}

// The bridge switch: a "?" block hanging in the air. The first touch of the hero runs its
// code (stage variable 1 becomes 1, 500 points), fills the spike pit of the first stage
// with a grass block and drops a coin behind it. The switch is at (column, row); the pit
// and the coin are given relative to it in cells.
constexpr int kSwitchBonus = 500;
cCharaDef BridgeSwitch(int toPitX, int toPitY, int toCoinX, int toCoinY) {
  cCharaDef d = Chara("switch", kBlockQuestion, 0, 3, 1, 0);
  d.m_nGraphicSrc = 0;  // drawn from the block sheet
  d.m_nStartEffect = kCharaEffectWobble;  // wobbles for ever to be noticed
  d.m_nStartEffectMode = 0;
  d.m_bStartEffectRepeat = 1;
  d.m_nFlying = 1;
  d.m_bInvincible = 1;
  cCond once;  // stage variable 1 is 0
  once.m_nKind = 2;
  once.m_nIndex = 1;
  cCmd code = Cmd(37).Text("(S1 = 1) + (sys.score = sys.score + " + std::to_string(kSwitchBonus) + ")");
  SummonSettings block;
  block.formation = 4;  // one placement at the origin
  block.palette = 1;
  block.entry = kPalGrass;
  block.offsetX = toPitX * 32;
  block.offsetY = toPitY * 32;
  cCmd bridge = Cmd(13);
  WriteSummonSettings(*bridge.m_spShot, block);
  SummonSettings coin = block;
  coin.entry = kPalCoin;
  coin.offsetX = toCoinX * 32;
  coin.offsetY = toCoinY * 32;
  cCmd drop = Cmd(15);
  WriteSummonSettings(*drop.m_spShot, coin);
  cFlow touched = MakeFlow(6, {code, bridge, drop});
  touched.m_vCond.push_back(once);
  d.m_vFlow = {touched};
  return d;
}

void DemoPalette(cStage& s) {
  s.m_vBlockPal.assign(kPalBlockCount, cBlockDef{});
  s.m_vBlockPal[kPalGrass] = Block("grass", kBlockGrass, 1);
  s.m_vBlockPal[kPalGrassLeft] = Block("grass left", kBlockGrassLeft, 1);
  s.m_vBlockPal[kPalGrassRight] = Block("grass right", kBlockGrassRight, 1);
  s.m_vBlockPal[kPalDirt] = Block("dirt", kBlockDirt, 1);
  s.m_vBlockPal[kPalBrick] = Block("brick", kBlockBrick, 1);
  s.m_vBlockPal[kPalStone] = Block("stone", kBlockStone, 1);
  s.m_vBlockPal[kPalOneWay] = Block("platform", kBlockOneWay, 1);
  // Standing on the item block hands out a coin, at most once a second.
  s.m_vBlockPal[kPalQuestion] = Block("item block", kBlockQuestion, 1);
  s.m_vBlockPal[kPalQuestion].m_nItemSrc = 2;
  s.m_vBlockPal[kPalQuestion].m_nItemIdx = kPalCoin;
  s.m_vBlockPal[kPalSpikes] = Block("spikes", kBlockSpikes, 2);
  s.m_vBlockPal[kPalGoalFlag] = Block("goal flag", kBlockGoalFlag, 0);
  s.m_vBlockPal[kPalGoalPole] = Block("goal pole", kBlockGoalPole, 0);
  s.m_vBlockPal[kPalGoalBase] = Block("goal base", kBlockGoalBase, 1);
  s.m_vBlockPal[kPalBush] = Block("bush", kBlockBush, 0);
  s.m_vBlockPal[kPalFlowers] = Block("flowers", kBlockFlowers, 0);
  s.m_vBlockPal[kPalSign] = Block("sign", kBlockSign, 0);
  s.m_vBlockPal[kPalCloud] = Block("cloud", kBlockCloud, 1);
  // A spring throws the one standing on it 8 half blocks up.
  s.m_vBlockPal[kPalSpring] = Block("spring", kBlockSpring, 1);
  s.m_vBlockPal[kPalSpring].m_nStandKind = 1;
  s.m_vBlockPal[kPalSpring].m_nStandValue = 8;

  s.m_vCharaPal.assign(kPalCharaCount, cCharaDef{});
  s.m_vCharaPal[kPalHero] = Chara("hero", kCharaHero, kSetHero, 1, 3, 0);
  s.m_vCharaPal[kPalHero].m_nOperator = 0;
  s.m_vCharaPal[kPalHero].m_vFlow = HeroFlows();
  s.m_vCharaPal[kPalSlime] = Chara("slime", kCharaSlime, kSetSlime, 2, 1, 1);
  s.m_vCharaPal[kPalSlime].m_vFlow = PatrolFlows(6);
  s.m_vCharaPal[kPalBat] = Chara("bat", kCharaBat, kSetBat, 2, 1, 1);
  s.m_vCharaPal[kPalBat].m_nFlying = 1;
  s.m_vCharaPal[kPalBat].m_vFlow = CircleFlows();
  s.m_vCharaPal[kPalMushroom] = Chara("mushroom", kCharaMushroom, kSetMushroom, 2, 2, 1);
  s.m_vCharaPal[kPalMushroom].m_vFlow = PatrolFlows(10);
  // A lift: a block character that characters stand on and ride (the plank of the one-way
  // platform's picture on top).
  s.m_vCharaPal[kPalLift] = Chara("lift", kBlockOneWay, 0, 1, 1, 0);
  s.m_vCharaPal[kPalLift].m_nGraphicSrc = 0;
  s.m_vCharaPal[kPalLift].m_bBlockChara = 1;
  s.m_vCharaPal[kPalLift].m_nFlying = 1;
  // A touch knocks the hero back; then it flashes, safe from every attack, for a second.
  for (int e : {kPalSlime, kPalBat, kPalMushroom}) s.m_vCharaPal[static_cast<size_t>(e)].m_nBodyImpact = 6;
  s.m_nHeroInvincible = 60;

  s.m_vItemPal.assign(kPalItemCount, cItemDef{});
  s.m_vItemPal[kPalCoin].m_szName = "coin";
  s.m_vItemPal[kPalCoin].m_nGraphic = kItemCoin;
  s.m_vItemPal[kPalCoin].m_vCmd = CoinScoreCommands();
  s.m_vItemPal[kPalHeart].m_szName = "heart";
  s.m_vItemPal[kPalHeart].m_nGraphic = kItemHeart;
  // The goal: an unseen item over the goal pole whose taking clears the stage.
  cItemDef& goal = s.m_vItemPal[kPalGoal];
  goal.m_szName = "goal";
  goal.m_nGraphic = kItemNone;
  goal.m_bPickShow = 0;
  goal.m_vCmd = {ItemCmd(2, {0})};

  DemoStageSounds(s.m_vCharaPal[kPalHero].m_vFlow, s.m_vItemPal[kPalCoin], s.m_vItemPal[kPalHeart]);

  cBackground sky, hills;
  sky.m_szBitmap = kDemoSkyLayer;
  sky.m_dScrollX = 0.25;
  sky.m_dScrollY = 0.0;
  hills.m_szBitmap = kDemoHillsLayer;
  hills.m_dScrollX = 0.5;
  hills.m_dScrollY = 0.0;
  s.m_vBackground = {sky, hills};
  DemoShots(s);
}

// Ground from column a to b (inclusive) with its top at row `top`, dirt below.
void Ground(StageBuilder& b, int a, int c, int top, int height) {
  for (int x = a; x <= c; ++x) {
    const int grass = x == a ? kPalGrassLeft : x == c ? kPalGrassRight : kPalGrass;
    b.Block(x, top, grass);
    for (int y = top + 1; y < height; ++y) b.Block(x, y, kPalDirt);
  }
}

void Goal(StageBuilder& b, int column, int groundTop) {
  b.Block(column, groundTop - 1, kPalGoalBase);
  for (int y = groundTop - 4; y < groundTop - 1; ++y) b.Block(column, y, kPalGoalPole);
  b.Block(column, groundTop - 5, kPalGoalFlag);
  for (int y = groundTop - 4; y < groundTop - 1; ++y) b.Item(column, y, kPalGoal);
}

// A goal pole standing on the ground (no base to jump onto): running into it takes the goal
// item `goal`.
void GroundGoal(StageBuilder& b, int column, int groundTop, int goal) {
  for (int y = groundTop - 3; y < groundTop; ++y) b.Block(column, y, kPalGoalPole).Item(column, y, goal);
  b.Block(column, groundTop - 4, kPalGoalFlag);
}

// The first level: walk, jump, patrolling enemies, a pit, a goal.
StageBuilder FirstStage() {
  const int w = 80, h = 15, top = 12;
  StageBuilder b(w, h);
  b.Name("1-1 Green Hills");
  b.Edit([](cStage& s) {
    DemoPalette(s);
    s.m_nBgm = kBgmStage;
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = 300;
    s.m_nHitLevel = 2;
  });
  Ground(b, 0, 24, top, h);
  Ground(b, 28, 52, top, h);  // the pit: columns 25-27
  Ground(b, 55, w - 1, top, h);
  for (int x = 10; x <= 13; ++x) b.Block(x, 8, kPalBrick);
  b.Block(11, 8, kPalQuestion);
  b.Block(20, top - 1, kPalStone).Block(21, top - 1, kPalStone).Block(21, top - 2, kPalStone);
  for (int x = 33; x <= 36; ++x) b.Block(x, 8, kPalOneWay);
  b.Block(31, top, kPalSpring);  // in the ground: up to the platform and its coins
  // A spike pit one block wide in the ground: a jump from anywhere near its edge clears it.
  b.Block(44, top, kPalGrassRight).Block(45, top, kPalSpikes).Block(46, top, kPalGrassLeft);
  b.Block(4, top - 1, kPalBush).Block(16, top - 1, kPalFlowers).Block(30, top - 1, kPalSign);
  b.Block(60, top - 1, kPalFlowers).Block(66, top - 1, kPalBush);
  Goal(b, 74, top);
  b.Hero(3, top - 1);
  b.Chara(17, top - 1, kPalSlime).Chara(40, top - 1, kPalMushroom).Chara(50, 7, kPalBat).Chara(62, top - 1, kPalSlime);
  // The switch at the platform's right end fills the spike pit of column 45.
  b.Edit([top](cStage& s) { s.m_vCharaPal[kPalSwitch] = BridgeSwitch(45 - 36, top - 7, 47 - 36, top - 1 - 7); });
  b.Chara(36, 7, kPalSwitch);
  for (int x = 10; x <= 13; ++x) b.Item(x, 7, kPalCoin);
  b.Item(34, 7, kPalCoin).Item(35, 7, kPalCoin).Item(58, top - 3, kPalHeart);
  b.Item(7, top - 1, kPalWeapon);  // the fire flower on the way
  return b;
}

// The second stage: a short vertical climb over cloud platforms.
StageBuilder SecondStage() {
  const int w = 20, h = 40;
  StageBuilder b(w, h);
  b.Name("1-2 Cloud Climb");
  b.Edit([](cStage& s) {
    DemoPalette(s);
    s.m_nBgm = kBgmClouds;
    s.m_nHitLevel = 2;
  });
  Ground(b, 0, w - 1, h - 2, h);
  // Cloud platforms every two rows (a jump reaches 2.5 rows), left and right by turns.
  for (int i = 0; i < 15; ++i) {
    const int row = h - 4 - i * 2;
    const int col = (i % 2 == 0) ? 3 : 10;
    for (int x = col; x < col + 5; ++x) b.Block(x, row, kPalCloud);
  }
  // The goal ledge reaches to one block from the top cloud, as the clouds lie to each other.
  for (int x = 9; x <= 17; ++x) b.Block(x, 6, kPalStone);
  Goal(b, 15, 6);
  b.Hero(2, h - 3);
  b.Chara(16, h - 14, kPalBat).Chara(1, h - 26, kPalBat);
  // A lift at the right edge goes up to the goal ledge.
  b.Chara(18, h - 3, kPalLift).EditChara([h](cCharaDef& d) { d.m_vFlow = LiftFlows(h - 3 - 6); });
  b.Item(5, h - 5, kPalCoin).Item(12, h - 7, kPalCoin).Item(5, h - 13, kPalHeart).Item(12, h - 21, kPalCoin);
  b.Chara(3, h - 25, kPalCannon);  // on a high cloud: it fires at the hero climbing past
  return b;
}

// --- Messages ------------------------------------------------------------------------------
// A signpost: touching it stops the game for half a second, then its message (above it, in
// the window picture, with the coins taken so far) stops the game until the decide key;
// then the title picture shows small above the meadow for two seconds with a parting line.

cCharaDef Signpost() {
  cCharaDef d = Chara("signpost", kBlockSign, 0, 3, 1, 0);
  d.m_nGraphicSrc = 0;  // drawn from the block sheet
  d.m_nFlying = 1;
  d.m_bInvincible = 1;
  CmdBuilder wait = Cmd(18, {5});
  CmdBuilder message = Cmd(19).Text(Utf8ToCp932("ようこそ！ Welcome to the meadow.\nCoins so far: #S2"));
  message.Param(0, 1).Param(5, 1).Param(6, 0).Param(8, 1).Param(9, 1).Param(14, 1);
  CmdBuilder picture = Cmd(32);
  picture.Param(0, kTitlePicture).Param(1, 0).Param(5, -120).Param(6, 1).Param(7, 25).Param(8, 2).Param(9, 20).Param(11, 1);
  CmdBuilder bye = Cmd(19).Text(Utf8ToCp932("またね！ See you!"));
  bye.Param(0, 1).Param(6, 2).Param(7, 20).Param(14, 1);
  d.m_vFlow = {MakeFlow(6, {wait, message, picture, bye, Cmd(1).Time(40)})};
  return d;
}

// The third stage: a short meadow with two coins, the signpost and the fire flower.
StageBuilder ThirdStage() {
  const int w = 30, h = 15, top = 12;
  StageBuilder b(w, h);
  b.Name("1-3 Signpost Meadow");
  b.Edit([](cStage& s) {
    DemoPalette(s);
    s.m_nBgm = kBgmStage;
    s.m_nHitLevel = 2;
    s.m_vCharaPal.push_back(Signpost());
  });
  Ground(b, 0, w - 1, top, h);
  b.Block(2, top - 1, kPalFlowers).Block(20, top - 1, kPalBush);
  Goal(b, 26, top);
  b.Hero(3, top - 1);
  b.Chara(9, top - 1, kPalCharaCount);  // the signpost, after the palette's own characters
  b.Item(5, top - 1, kPalCoin).Item(6, top - 1, kPalCoin).Item(14, top - 1, kPalWeapon);
  return b;
}

// --- The second area: the sword, warps, summons, a chain of stages and the boss ------------

// The hero's sword: a swing on button 3 (the blade's three frames, 0.3 s), swing after
// swing while the button is held. Its hits take one HP and knock back.
constexpr int kHeroSwordFlowId = 8;

cFlow HeroSwordFlow() {
  cEdShot blade;
  blade.m_nSide = 1;
  blade.m_nZ = 3;
  blade.m_nPower = 1;
  blade.m_nImpact = 4;
  blade.m_nEffect = 1;  // the sparkle
  blade.m_nSwordType = kSwordBlade;
  blade.m_nSwordSize = 1;
  CmdBuilder swing = Cmd(12).Time(3);  // the swing's length (set again from the sword type on loading)
  *swing.cmd.m_spShot = blade;
  swing.cmd.m_nSound = kSndSword;
  cFlow f = MakeFlow(0, {swing}, kHeroSwordFlowId);
  f.m_bKeyHold = 1;
  f.m_vKeyCond.push_back(HeldKey(13));
  return f;
}

// The palette of the second area: the first area's, the hero with the sword.
void SecondAreaPalette(cStage& s) {
  DemoPalette(s);
  s.m_vCharaPal[kPalHero].m_vFlow.push_back(HeroSwordFlow());
}

// A hedgehog: spiky, two HP, it walks like the mushroom.
cCharaDef Hedgehog() {
  cCharaDef d = Chara("hedgehog", kCharaHedgehog, kSetMushroom, 2, 2, 1);
  d.m_vFlow = PatrolFlows(8);
  d.m_nBodyImpact = 6;
  d.m_nScore = 200;
  EnemyEffects(d);
  return d;
}

// An item whose picture does not rise over the hero when it is taken.
cItemDef Marker(const char* name, int graphic) {
  cItemDef d;
  d.m_szName = name;
  d.m_nGraphic = static_cast<int16_t>(graphic);
  d.m_bPickShow = 0;
  return d;
}

// The music gem of the sword road: taking it rings the gong (the sound command) and
// switches the stage's music (the music command, looping).
cItemDef MusicGem(int bgm) {
  cItemDef d = Marker("music gem", kItemGem);
  d.m_vCmd = {ItemCmd(20, {kSndGong}), ItemCmd(21, {bgm, 1})};
  return d;
}

// The warp pad: touching it carries the hero to the cell (column, row) of the stage (the
// warp command, absolute stage coordinates, both axes), with the warp's chime. It stays
// for the next touch.
cItemDef WarpPad(int column, int row) {
  cItemDef d = Marker("warp pad", kItemStar);
  d.m_nPickKind = 1;
  CmdBuilder warp = ItemCmd(5);
  cEdMove& m = *warp.cmd.m_spMove;
  m.m_nAimMode = 5;  // to coordinates
  m.m_nCoord = 1;    // from the stage's top-left
  m.m_nRefPoint = 1;  // the feet on the cell's bottom
  m.m_bUseX = 1;
  m.m_bUseY = 1;
  m.m_nTargetXBl = static_cast<int16_t>(column);
  m.m_nTargetYBl = static_cast<int16_t>(row);
  d.m_vCmd = {ItemCmd(20, {kSndWarp}), warp};
  return d;
}

// A goal that clears the stage into the given stage file (the chain's next stage).
cItemDef GoalInto(const std::string& stageFile) {
  cItemDef d;
  d.m_szName = "goal";
  d.m_nGraphic = kItemNone;
  d.m_bPickShow = 0;
  d.m_vCmd = {ItemCmd(2, {2}).Text(stageFile)};
  return d;
}

// A slime nest: a crate that lets a slime out every three seconds; each lives eight
// seconds, so no more than three are about. Nothing hurts or moves it.
cCharaDef SlimeNest() {
  cCharaDef d = Chara("slime nest", kBlockCrate, 0, 2, 1, 0);
  d.m_nGraphicSrc = 0;  // drawn from the block sheet
  d.m_bInvincible = 1;
  d.m_nImpactResist = 20;
  SummonSettings slime;
  slime.formation = 4;  // one placement on the nest, half a block up: the slime drops out
  slime.offsetY = -16;
  slime.palette = 1;
  slime.entry = kPalSlime;
  slime.lifetimeOn = true;
  slime.lifetime = 80;
  cCmd summon = Cmd(14);
  WriteSummonSettings(*summon.m_spShot, slime);
  d.m_vFlow = {MakeFlow(0, {summon, Cmd(1).Time(30)})};
  return d;
}

// 2-1: the hero finds the sword. Slimes and hedgehogs on a flat road; half way a gem rings
// the gong and the calm tune gives way to the lively one.
StageBuilder SwordRoad() {
  const int w = 48, h = 15, top = 12;
  const int hedgehog = kPalCharaCount;
  const int gem = kPalItemCount;
  StageBuilder b(w, h);
  b.Name("2-1 Sword Road");
  b.Edit([](cStage& s) {
    SecondAreaPalette(s);
    s.m_nBgm = kBgmClouds;
    s.m_nHitLevel = 2;
    s.m_vCharaPal.push_back(Hedgehog());
    s.m_vItemPal.push_back(MusicGem(kBgmStage));
  });
  Ground(b, 0, w - 1, top, h);
  b.Block(2, top - 1, kPalSign).Block(9, top - 1, kPalFlowers).Block(30, top - 1, kPalBush).Block(38, top - 1, kPalFlowers);
  b.Block(17, top - 1, kPalStone);
  Goal(b, 44, top);
  b.Hero(4, top - 1);
  b.Chara(12, top - 1, kPalSlime).Chara(21, top - 1, hedgehog).Chara(28, top - 1, kPalSlime);
  b.Chara(34, top - 1, hedgehog).Chara(40, top - 1, kPalMushroom);
  b.Item(24, top - 1, gem);
  b.Item(14, top - 3, kPalCoin).Item(15, top - 3, kPalCoin).Item(32, top - 2, kPalCoin);
  return b;
}

// 2-2: a wall too high to jump blocks the garden; a warp pad before it carries the hero to
// the far side, where a nest lets slimes out. The goal leads straight on into 2-3.
StageBuilder WarpGarden() {
  const int w = 40, h = 15, top = 12;
  const int nest = kPalCharaCount;
  const int pad = kPalItemCount, goal = kPalItemCount + 1;
  StageBuilder b(w, h);
  b.Name("2-2 Warp Garden");
  b.Edit([top](cStage& s) {
    SecondAreaPalette(s);
    s.m_nBgm = kBgmStage;
    s.m_nHitLevel = 2;
    s.m_vCharaPal.push_back(SlimeNest());
    s.m_vItemPal.push_back(WarpPad(23, top - 1));
    s.m_vItemPal.push_back(GoalInto(kDemoStage6));
  });
  Ground(b, 0, w - 1, top, h);
  for (int y = 0; y < top; ++y) b.Block(18, y, kPalStone);
  b.Block(3, top - 1, kPalFlowers).Block(8, top - 1, kPalBush).Block(26, top - 1, kPalFlowers);
  b.Hero(3, top - 1);
  b.Chara(10, top - 1, kPalSlime);
  b.Chara(31, top - 1, nest);
  b.Item(15, top - 1, pad);
  b.Item(12, top - 2, kPalCoin).Item(22, top - 3, kPalCoin);
  // The goal pole on the ground, as in the challenge: running into it goes on to 2-3.
  GroundGoal(b, 36, top, goal);
  return b;
}

// 2-3: the chain's second stage, a bridge of clouds over two gaps with a bat and a nest.
StageBuilder CloudBridge() {
  const int w = 40, h = 15, top = 12;
  const int nest = kPalCharaCount;
  StageBuilder b(w, h);
  b.Name("2-3 Cloud Bridge");
  b.Edit([](cStage& s) {
    SecondAreaPalette(s);
    s.m_nBgm = kBgmClouds;
    s.m_nHitLevel = 2;
    s.m_vCharaPal.push_back(SlimeNest());
  });
  Ground(b, 0, 11, top, h);
  for (int x = 12; x <= 14; ++x) b.Block(x, top, kPalCloud);  // a cloud over the first gap
  Ground(b, 15, 22, top, h);
  Ground(b, 24, w - 1, top, h);  // the second gap: column 23
  b.Block(5, top - 1, kPalBush).Block(18, top - 1, kPalFlowers);
  Goal(b, 36, top);
  b.Hero(3, top - 1);
  b.Chara(20, 7, kPalBat);
  b.Chara(30, top - 1, nest);
  b.Item(13, top - 2, kPalCoin).Item(23, top - 3, kPalCoin).Item(28, top - 1, kPalHeart);
  return b;
}

// The boss: a mushroom king twice the size, six HP. It walks a little, jumps, fires an
// orb at the hero and rests; its fall clears the stage.
cCharaDef MushroomKing() {
  cCharaDef d = Chara("mushroom king", kCharaMushroom, kSetMushroom, 2, 6, 1);
  d.m_nSize = 2;
  d.m_nScore = 2000;
  d.m_nBodyImpact = 8;
  cEdShot orb = Bullet(kShotOrb, 2, 35, 10, 1, 0, 1);
  orb.m_nMoveType = 1;  // aimed at the hero
  d.m_vFlow = {MakeFlow(0, {Cmd(3).Time(20).Move(Walk(0, 14)), Cmd(10, {0, 0, 4, 0, 0}).Move(cEdMove{}), Cmd(1).Time(8),
                            ShotCmd(orb), Cmd(1).Time(12)})};
  EnemyEffects(d);
  d.m_nDeathEffect = kCharaEffectBurst;
  d.m_vFlow.push_back(MakeFlow(5, {Cmd(17, {0})}));
  return d;
}

// 2-4: the castle keep, one screen between two walls, with the boss.
StageBuilder CastleKeep() {
  const int w = 20, h = 15, top = 12;
  const int boss = kPalCharaCount;
  StageBuilder b(w, h);
  b.Name("2-4 Castle Keep");
  b.Edit([](cStage& s) {
    SecondAreaPalette(s);
    s.m_nBgm = kBgmBoss;
    s.m_nHitLevel = 2;
    s.m_vCharaPal.push_back(MushroomKing());
    // Inside the keep: its hall instead of the sky and the hills.
    cBackground hall;
    hall.m_szBitmap = kDemoCastleLayer;
    hall.m_dScrollX = 0.5;
    hall.m_dScrollY = 0.0;
    s.m_vBackground = {hall};
  });
  for (int x = 0; x < w; ++x)
    for (int y = top; y < h; ++y) b.Block(x, y, kPalStone);
  for (int y = 0; y < top; ++y) b.Block(0, y, kPalBrick).Block(w - 1, y, kPalBrick);
  for (int x = 7; x <= 9; ++x) b.Block(x, 8, kPalOneWay);  // a ledge out of the orbs' way
  b.Hero(3, top - 1);
  b.Chara(14, top - 2, boss);
  b.Item(8, 7, kPalHeart);
  return b;
}

// --- Challenge -----------------------------------------------------------------------------
// Three short sprints, the challenge entries c01-c03 (each a chain of one stage): a flat
// meadow, the same with a stone step and a slime, and with a narrow pit. Coins and the time
// left give their rankings something to tell apart.
StageBuilder ChallengeStage(int n) {
  const int w = 24, h = 15, top = 12;
  StageBuilder b(w, h);
  static const char* const kNames[3] = {"C-1 Quick Meadow", "C-2 Stone Step", "C-3 Narrow Gap"};
  b.Name(kNames[std::clamp(n, 1, 3) - 1]);
  b.Edit([](cStage& s) {
    DemoPalette(s);
    s.m_nBgm = kBgmStage;
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = 60;
    s.m_nHitLevel = 2;
  });
  if (n == 3) {
    Ground(b, 0, 9, top, h);
    Ground(b, 11, w - 1, top, h);  // the gap: column 10
  } else {
    Ground(b, 0, w - 1, top, h);
  }
  if (n == 2) {
    b.Block(9, top - 1, kPalStone);
    b.Chara(15, top - 1, kPalSlime);
  }
  b.Block(1, top - 1, kPalFlowers).Block(21, top - 1, kPalBush);
  GroundGoal(b, 18, top, kPalGoal);
  b.Hero(3, top - 1);
  for (int x = 5; x < 5 + n + 1; ++x) b.Item(x, top - 1, kPalCoin);
  return b;
}

}  // namespace

std::vector<std::pair<std::string, StageBuilder>> DemoStages() {
  std::vector<std::pair<std::string, StageBuilder>> stages;
  const std::pair<const char*, StageBuilder (*)()> story[] = {
      {kDemoStage1, FirstStage}, {kDemoStage2, SecondStage}, {kDemoStage3, ThirdStage}, {kDemoStage4, SwordRoad},
      {kDemoStage5, WarpGarden}, {kDemoStage6, CloudBridge}, {kDemoStage7, CastleKeep}};
  for (const auto& [path, build] : story) stages.emplace_back(path, build());
  for (int n = 1; n <= kDemoChallengeEntries; ++n) stages.emplace_back(DemoChallengeStage(n), ChallengeStage(n));
  return stages;
}

}  // namespace zentrel::demo
