/*
 * Turns one attempt, together with what the caller's header says about the program around it, into
 * an indented JSON text and can put that text into a file. StateDumpJson writes the header's
 * sections first, then, if the attempt has started, its counters, hero, characters, items, shots,
 * effects and overlays, with small helpers that each build one part. Objects are ordered_json, so
 * keys keep the order in which the code adds them and equal states give equal text. Strings
 * converted here go through Cp932ToUtf8; the header's strings are taken as they are and must
 * already be UTF-8, because dump() throws on invalid bytes. WriteStateDump builds the whole text
 * before it opens a file.
 */
#include "play/state_dump.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/cp932.h"
#include "play/play_state.h"
#include "play/stage_play.h"
#include "script/flow_state.h"
#include "stage/stage.h"
#include "stage/definitions.h"

namespace zentrel {

namespace {

using nlohmann::ordered_json;

// Doubles that are not finite are written as null (JSON has no such numbers).
ordered_json Num(double v) { return std::isfinite(v) ? ordered_json(v) : ordered_json(nullptr); }

// One axis of the camera; the caller dumps the two axes separately. The position and the speed are
// doubles and go through Num, the bounds and the view are written directly.
ordered_json Camera(const cCamera& c) {
  return ordered_json{{"pos", Num(c.m_dPos)},   {"min", c.m_nMin},  {"max", c.m_nMax}, {"view", c.m_nView},
                      {"auto", c.m_bAuto != 0}, {"speed", Num(c.m_dSpeed)}, {"atLimit", c.m_bAtLimit != 0}};
}

// The flows of a character that are running now, in list order.
ordered_json RunningFlows(const cChara& c) {
  // An explicit array, because a default-made JSON value is null: a character with no running flow
  // has to show [] here.
  ordered_json flows = ordered_json::array();
  if (!c.m_spFlows) return flows;  // no trigger has reached the character yet
  for (const cFlowState& f : c.m_spFlows->m_vState) {
    if (!f.m_bRunning) continue;
    ordered_json command = nullptr;
    // The frontier may be negative or may stand past the last command; the flow is still listed
    // then, with its raw frontier and a null command. With 3 commands, frontier 2 shows the third
    // command, while 3 and -1 show null.
    if (f.m_nFrontier >= 0 && static_cast<size_t>(f.m_nFrontier) < f.m_vCmd.size()) {
      const cCmdState& cs = f.m_vCmd[static_cast<size_t>(f.m_nFrontier)];
      command = ordered_json{{"index", f.m_nFrontier},
                             {"type", cs.m_pCmd ? cs.m_pCmd->m_nType : 0},
                             {"remaining", cs.m_nRemaining},
                             {"total", cs.m_nTotal}};
    }
    // The index is the flow's own m_nIndex, not its position in this filtered array. A flow
    // without a definition shows flowId 0 and trigger 0.
    flows.push_back(ordered_json{{"index", f.m_nIndex},
                                 {"flowId", f.m_pDef ? f.m_pDef->m_nFlowId : 0},
                                 {"trigger", f.m_pDef ? f.m_pDef->m_nTrigger : 0},
                                 {"paused", f.m_bPaused},
                                 {"steps", f.m_nStepCount},
                                 {"frontier", f.m_nFrontier},
                                 {"command", command}});
  }
  return flows;
}

// A running character or screen effect (null: none).
ordered_json Effect(const RunningEffect& e) {
  // The null return becomes a JSON null, so the key stays in the parent object and a reader can
  // tell an idle effect from a running one whose numbers are 0.
  if (!e.Running()) return nullptr;
  return ordered_json{{"number", e.number}, {"kind", e.prep.kind},   {"mode", e.mode},
                      {"repeat", e.repeat}, {"reversed", e.reversed}, {"frame", e.frame},
                      {"value", Num(e.Value())}};
}

// The effect records in list order, the start counters, and the screen effect, which is null while
// none runs. The array is made explicitly so that no records give [].
ordered_json Effects(const StageEffects& fx) {
  ordered_json records = ordered_json::array();
  for (const EffectRecord& r : fx.records)
    records.push_back(ordered_json{{"number", r.number},  {"x", Num(r.x)},          {"y", Num(r.y)},
                                   {"width", r.width},    {"height", r.height},     {"cell", r.cell},
                                   {"stops", r.stopAnimation}});
  return ordered_json{{"records", records},
                      {"recordsAdded", fx.recordsAdded},
                      {"charaEffectsStarted", fx.charaEffectsStarted},
                      {"screenEffectsStarted", fx.screenEffectsStarted},
                      {"screen", Effect(fx.screen)}};
}

// Joins two sources: the object's own fields and what the play keeps for it beside the object.
// FindState is used and not StateOf, since StateOf creates a missing entry and a dump must not
// change the attempt; st can therefore be null below.
ordered_json Chara(const cStagePlay& play, const cChara& c) {
  const int cell = play.CellOf(c);
  const PlayCharaState* st = play.FindState(c);
  // A braced list becomes a JSON object only while each element is a pair that starts with a
  // string; one element of another shape would turn the whole value into an array.
  ordered_json flags = {
      {"active", c.m_bActive != 0},     {"drawn", c.m_bDrawn != 0},         {"inPlay", c.m_bInPlay != 0},
      {"onGround", c.m_bOnGround != 0}, {"jumping", c.m_bJumping != 0},     {"falling", c.m_bFalling != 0},
      {"flying", c.m_bFlying != 0},     {"dying", c.m_bDying != 0},         {"invincible", c.IsInvincible()},
      {"knockBack", c.m_bKnockBack != 0}};
  // The && reduces a contact value to true or false, so 2 is written as true, and a character
  // without play state shows four times false.
  ordered_json edges = {{"left", st && st->edgeLeft}, {"right", st && st->edgeRight},
                        {"top", st && st->edgeTop},   {"bottom", st && st->edgeBottom}};
  ordered_json immunity = ordered_json::array();
  for (const cChara::Immunity& e : c.m_vImmunity)
    immunity.push_back(ordered_json{{"attacker", e.identity}, {"steps", e.steps}});
  // The name is converted because raw CP932 bytes would make dump() throw. Facing is "right" for
  // direction 1 and "left" for any other value. A lifetime is null both when the character has no
  // play state and when it is INT_MAX, so a number here is a real count of steps left, 0 included.
  return ordered_json{{"identity", c.m_nIdentity},
                      {"name", Cp932ToUtf8(c.Def().m_szName)},
                      {"x", Num(c.m_dX)},
                      {"y", Num(c.m_dY)},
                      {"width", c.m_nWidth},
                      {"height", c.m_nHeight},
                      {"speedX", Num(c.m_dSpeedX)},
                      {"speedY", Num(c.m_dSpeedY)},
                      {"inertiaX", Num(c.m_dInertiaX)},
                      {"inertiaY", Num(c.m_dInertiaY)},
                      {"impactX", Num(c.m_dImpactX)},
                      {"impactY", Num(c.m_dImpactY)},
                      {"hp", c.m_nHp},
                      {"maxHp", c.m_nMaxHp},
                      {"sp", c.m_nSp},
                      {"maxSp", c.m_nMaxSp},
                      {"side", c.m_nSide},
                      {"layer", c.m_nZ},
                      {"facing", c.m_nDir == 1 ? "right" : "left"},
                      {"flags", flags},
                      {"screenEdges", edges},
                      {"animSet", c.m_Anim.set},
                      {"animSlot", c.m_Anim.baseSlot},
                      {"cell", cell},
                      {"lifetime", st && st->lifetime != INT_MAX ? ordered_json(st->lifetime) : ordered_json(nullptr)},
                      {"variables", ordered_json(std::vector<int32_t>(std::begin(c.m_nVar), std::end(c.m_nVar)))},
                      {"brake", Num(c.m_dBrake)},
                      {"appliedImpactY", Num(c.m_dAppliedImpactY)},
                      {"airborne", c.m_nAirborne},
                      {"damageTimer", c.m_nDamageTimer},
                      {"immunity", immunity},
                      {"effect", Effect(c.m_Effect)},
                      {"deathEffect", c.m_bDeathEffect != 0},
                      {"targets", ordered_json(std::vector<int>(std::begin(c.m_nTarget), std::end(c.m_nTarget)))},
                      {"flows", RunningFlows(c)}};
}

// These words are values in the dump, so changing one breaks comparison with dumps already
// written. The switch has no default, which lets a compiler that checks enum switches point out an
// added cause; the last return covers a value outside the enum.
const char* MissName(MissCause m) {
  switch (m) {
    case MissCause::None: return "none";
    case MissCause::TimeUp: return "timeUp";
    case MissCause::Died: return "died";
    case MissCause::Block: return "block";
    case MissCause::Fell: return "fell";
    case MissCause::Crushed: return "crushed";
    case MissCause::ScreenBottom: return "screenBottom";
  }
  return "none";
}

// The running copy of the stage settings that play derives or that commands change.
ordered_json Settings(const cStage& s) {
  // Unlike the character flags, the m_b fields are written without a comparison to 0, so whether
  // they appear as true or as 1 follows from their C++ type.
  return ordered_json{{"S14", s.m_nFps},          {"S15", s.m_bTimeLimit},      {"S16", s.m_nTimeLimit},
                      {"S17", s.m_nTimeWarning},  {"S18", s.m_bAutoScrollX},    {"S19", s.m_bAutoScrollY},
                      {"S20", s.m_nAutoScrollX},  {"S21", s.m_nAutoScrollY},    {"S22", Num(s.m_dGravity)},
                      {"S23", s.m_nHitLevel},     {"S24", s.m_nShotChecks},     {"S25", s.m_nBgm},
                      {"S88", s.m_nSteps},        {"S89", Num(s.m_dSteps)},     {"S90", Num(s.m_dSteps2)},
                      {"S91", Num(s.m_dSpeedLimit)}, {"S92", Num(s.m_dGravityStep)}, {"S93", Num(s.m_dSpeedLimitStep)},
                      {"S94", s.m_nAirborne},     {"S95", s.m_bOnScreenHits},   {"S96", s.m_nHeroSameAttacker},
                      {"S97", s.m_nHeroInvincible}, {"S98", s.m_nCpuSameAttacker}, {"S99", s.m_nCpuInvincible}};
}

// The variables that are not 0, as {"index": value} in index order.
ordered_json NonZero(const std::vector<int32_t>& vars) {
  // Starts as an object so that variables which are all 0 give {} and not null.
  ordered_json o = ordered_json::object();
  // {0, 5, 0, -2} becomes {"1": 5, "3": -2}. The keys are strings, and the index order holds
  // because ordered_json keeps insertion order; a sorting map would put "10" before "2".
  for (size_t i = 0; i < vars.size(); ++i)
    if (vars[i] != 0) o[std::to_string(i)] = vars[i];
  return o;
}

// The items on the stage and what the hero took; the frame's end of play and what the
// stage-clear command asked for.
ordered_json Items(const cStagePlay& play) {
  // Items are listed in the play's own order. One without a definition shows kind 0, the same as a
  // real pick-up kind 0. The removed mark is not written, so a marked item looks like the others
  // for as long as it is in the list.
  ordered_json items = ordered_json::array();
  for (const PlayItem& it : play.Items())
    items.push_back(ordered_json{{"placed", it.placed},         {"identity", it.identity},
                                 {"x", Num(it.x)},              {"y", Num(it.y)},
                                 {"active", it.active != 0},    {"drawn", it.drawn != 0},
                                 {"kind", it.def ? it.def->m_nPickKind : 0}, {"taken", it.taken}});
  return items;
}

// A character's block effect and riding state, added to its entry.
ordered_json WithBlockState(ordered_json entry, const cChara& c) {
  // The entry was passed by value, so these keys extend a copy, after the ones Chara wrote; the
  // caller has to use the returned value.
  entry["blockEffect"] = {{"kind", c.m_nEffectKind},     {"amount", Num(c.m_dEffectAmount)},
                          {"counter", c.m_nEffectCounter}, {"noJump", c.m_bNoJump != 0},
                          {"itemCooldown", c.m_nBlockItemCooldown}, {"underCell", c.m_nUnderCell}};
  entry["riding"] = c.m_bRiding != 0;
  // The carrier's number counts only while riding; otherwise null is written, whatever m_nCarrier
  // still holds.
  entry["carrier"] = c.m_bRiding ? ordered_json(c.m_nCarrier) : ordered_json(nullptr);
  return entry;
}

// Same scheme as MissName: the words belong to the dump's format, and a value outside the enum
// reads as "continue".
const char* ResultName(FrameResult r) {
  switch (r) {
    case FrameResult::Continue: return "continue";
    case FrameResult::Miss: return "miss";
    case FrameResult::Clear: return "clear";
  }
  return "continue";
}

// Adds its keys to the caller's object in place. It reads play.World(), which dereferences the
// world pointer, so it may be called only for a started attempt.
void AddStageEnd(ordered_json& j, const cStagePlay& play) {
  j["result"] = ResultName(play.m_Result);
  j["cleared"] = play.World().m_bStageCleared != 0;
  const StageClearRequest& c = play.Env().clear;
  // The request is written even if no clear took place, so "cleared" and "result" tell whether it
  // counts. The start position is null unless startSet is true, which keeps a requested position
  // of 0, 0 apart from no request.
  j["nextStage"] = {{"number", c.nextStage},
                    {"path", Cp932ToUtf8(c.nextPath)},
                    {"start", c.startSet ? ordered_json{{"x", c.startX}, {"y", c.startY}, {"facing", c.startDir == 1 ? "right" : "left"}}
                                         : ordered_json(nullptr)},
                    {"replayCleared", c.replayCleared}};
  j["touchedItems"] = play.TouchedItems();
}

// The live shots in list order (creation order).
ordered_json Shots(const cObjectWorld& w) {
  ordered_json list = ordered_json::array();
  for (const auto& up : w.Shots()) {
    const cShot& s = *up;
    // A lifetime of INT_MAX and a negative range are written as null, so a reader never has to
    // know these marker values; a range of 0 stays 0. The speeds are the shot's per-step values,
    // m_dStepX and m_dStepY.
    list.push_back(ordered_json{{"identity", s.m_nIdentity},
                                {"kind", s.m_bSword ? "sword" : "bullet"},
                                {"owner", s.m_nOwner},
                                {"side", s.m_nSide},
                                {"layer", s.m_nZ},
                                {"graphic", s.m_nGraphic},
                                {"x", Num(s.m_dX)},
                                {"y", Num(s.m_dY)},
                                {"speedX", Num(s.m_dStepX)},
                                {"speedY", Num(s.m_dStepY)},
                                {"moveType", s.m_nMoveType},
                                {"clone", s.m_nClone},
                                {"steps", s.m_nSteps},
                                {"lifetime", s.m_nLife == INT_MAX ? ordered_json(nullptr) : ordered_json(s.m_nLife)},
                                {"range", s.m_nRange < 0 ? ordered_json(nullptr) : ordered_json(s.m_nRange)},
                                {"hits", s.m_vHit}});
  }
  return list;
}

// Message windows, pictures, the screen tint and the waits that stop the game.
void AddOverlays(ordered_json& j, const ScreenOverlays& o) {
  // The screen box of a message or picture, or null while the record is not placed, so that
  // coordinates not yet set are not shown as a position.
  auto placed = [](bool p, int x, int y, int w, int h) {
    return p ? ordered_json{{"x", x}, {"y", y}, {"width", w}, {"height", h}} : ordered_json(nullptr);
  };
  ordered_json messages = ordered_json::array();
  for (const MessageRecord& m : o.vMessage) {
    // Indexed by nKind: 0, 1 and 2 give the words in this order. The range test below must match
    // the table's length; any other kind is written as "text".
    static const char* kKinds[] = {"wait", "text", "pickUp"};
    messages.push_back(ordered_json{
        {"kind", m.nKind >= 0 && m.nKind <= 2 ? kKinds[m.nKind] : "text"},
        {"id", m.bHasId ? ordered_json(m.nId) : ordered_json(nullptr)},
        {"text", Cp932ToUtf8(m.szText)},
        {"place", m.nPlace},
        {"screen", placed(m.bPlaced, m.nScreenX, m.nScreenY, m.nW, m.nH)},
        {"remaining", m.nDuration == MessageRecord::kTimed ? ordered_json(m.nRemaining) : ordered_json(nullptr)},
        {"stopsGame", m.bStopGame}});
  }
  j["messages"] = messages;
  ordered_json pictures = ordered_json::array();
  // Pictures follow the message layout, and their duration is compared with the same
  // MessageRecord::kTimed. The remaining time is null for any other duration, and the id is null
  // when the record has none, which differs from an id of 0.
  for (const PictureRecord& q : o.vPicture)
    pictures.push_back(ordered_json{
        {"picture", q.nPicture},
        {"id", q.bHasId ? ordered_json(q.nId) : ordered_json(nullptr)},
        {"pass", q.nPass},
        {"screen", placed(q.bPlaced, q.nScreenX, q.nScreenY, q.nW, q.nH)},
        {"remaining", q.nDuration == MessageRecord::kTimed ? ordered_json(q.nRemaining) : ordered_json(nullptr)},
        {"stopsGame", q.bStopGame}});
  j["pictures"] = pictures;
  const ScreenTint& t = o.tint;
  // The three colour values form a JSON array, since the inner list holds plain numbers and not
  // pairs that start with a string.
  j["tint"] = {{"active", t.bActive}, {"colour", {t.nR, t.nG, t.nB}}, {"level", t.nLevel}, {"strength", t.nStrength}};
  j["modalWait"] = {{"running", o.bModalRunning}, {"count", o.nModalWaits}};
}

}  // namespace

// Needs no started attempt. The optional header sections are left out completely when not present,
// while a missing single value inside a section is written as null.
std::string StateDumpJson(const cStagePlay& play, const DumpHeader& header) {
  ordered_json j;
  j["format"] = kStateDumpFormat;
  j["stage"] = header.stagePath;
  j["programFrames"] = header.programFrames;
  j["sceneState"] = header.sceneState;
  j["attempt"] = header.attempt;
  if (header.scene.present) {
    const DumpScene& sc = header.scene;
    // Stays [] when the scene has no menu cursor. Each cursor is four numbers in fixed order:
    // column, row, x, y.
    ordered_json cursor = ordered_json::array();
    for (const auto& r : sc.menuCursor)
      cursor.push_back(ordered_json{{"column", r[0]}, {"row", r[1]}, {"x", r[2]}, {"y", r[3]}});
    ordered_json scene = {{"type", sc.type}, {"name", sc.name}, {"state", sc.state}, {"menuCursor", cursor}};
    // The map, replay list and list parts are tested independently, so a scene can carry several
    // of them or none.
    if (sc.map) {
      scene["map"] = {{"x", sc.mapX},
                      {"y", sc.mapY},
                      {"facing", sc.mapDir},
                      {"point", sc.point.empty() ? ordered_json(nullptr) : ordered_json(sc.point)},
                      {"pointStage", sc.pointStage}};
    }
    if (sc.replayList) {
      scene["replayList"] = {{"sort", sc.replaySort},
                             {"count", sc.replayCount},
                             {"firstRow", sc.replayFirstRow},
                             {"underCursor", sc.replayName.empty() ? ordered_json(nullptr) : ordered_json(sc.replayName)}};
    }
    if (sc.list) scene["list"] = {{"count", sc.listCount}, {"firstVisible", sc.firstVisible}, {"entry", sc.listEntry}};
    j["scene"] = scene;
  }
  if (header.replay.present) {
    const DumpReplay& r = header.replay;
    // A negative mismatch frame or list index means none and becomes null. Frame 0 and index 0 are
    // real values and stay numbers.
    j["replay"] = {{"recording", r.recording},
                   {"playback", r.playback},
                   {"frames", r.frames},
                   {"checkpoints", r.checkpoints},
                   {"checkpointsMatched", r.checkpointsMatched},
                   {"mismatchFrame", r.mismatchFrame < 0 ? ordered_json(nullptr) : ordered_json(r.mismatchFrame)},
                   {"comparable", r.comparable},
                   {"ended", r.ended},
                   {"listIndex", r.listIndex < 0 ? ordered_json(nullptr) : ordered_json(r.listIndex)},
                   {"name", r.name},
                   {"listSize", r.listSize},
                   {"replaysPlayed", r.replaysPlayed}};
  }
  // Written before the test for a started attempt, so the game in progress also appears in a dump
  // made between attempts.
  if (const cPlayState* ps = header.playState) {
    ordered_json cleared = ordered_json::array();
    // Lists the 0-based positions in m_lstStage: {0, 1, 1} gives [1, 2]. The challenge entries
    // below are numbered from 1 instead, so position 0 there is entry 1.
    for (size_t i = 0; i < ps->m_lstStage.size(); ++i)
      if (ps->m_lstStage[i] != 0) cleared.push_back(static_cast<int>(i));
    // The challenge entries cleared or with a best score, by entry number.
    ordered_json challenges = ordered_json::array();
    for (size_t i = 0; i < ps->m_lstChallenge.size(); ++i) {
      const cChallengeRecord& c = ps->m_lstChallenge[i];
      // An entry that is neither cleared nor has a best score is skipped. One with a best score
      // but no clear is kept, with "cleared" false.
      if (c.m_bCleared != 0 || c.m_nBest != 0)
        challenges.push_back({{"entry", static_cast<int>(i) + 1}, {"cleared", c.m_bCleared != 0}, {"best", c.m_nBest}});
    }
    j["playState"] = {{"lives", ps->m_nLives},
                      {"startLives", ps->m_nStartLives},
                      {"stageNumber", ps->m_nStageNumber},
                      {"stageScore", ps->m_nStageScore},
                      {"totalScore", ps->m_nTotalScore},
                      {"timeTotal", ps->m_nTimeTotal},
                      {"playTimeTotal", ps->m_nPlayTimeTotal},
                      {"hpTotal", ps->m_nHpTotal},
                      {"spTotal", ps->m_nSpTotal},
                      {"misses", ps->m_nMisses},
                      {"retries", ps->m_nRetries},
                      {"nextStage", ps->m_nNextStage},
                      {"nextStagePath", Cp932ToUtf8(ps->m_szNextStagePath)},
                      {"stageIndex", ps->m_nStageIndex},
                      {"challengeTotal", ps->m_nChallengeTotal},
                      {"mapX", ps->m_nMapX},
                      {"mapY", ps->m_nMapY},
                      {"mapFacing", ps->m_nMapDir},
                      {"clearedStages", cleared},
                      {"lastSlot", ps->m_nLastSlot},
                      {"autoSave", ps->m_bAutoSave != 0},
                      {"openedChallenges", ps->m_nOpenedChallenges},
                      {"challenges", challenges},
                      {"rankingShown", ps->m_bRankingShown != 0},
                      {"rankingPage", ps->m_nRankingPage}};
  }
  // Has to come before the first use of World(), which dereferences a null pointer until Start has
  // run. The text still ends here as a complete JSON object, with "started" false.
  if (!play.started()) {
    j["started"] = false;
    return j.dump(2) + "\n";
  }
  j["started"] = true;
  const cObjectWorld& w = play.World();
  j["frames"] = play.m_nFrameCount;
  j["steps"] = play.m_nStepCount;
  // Taken from the world's own constants, while S88 in the settings shows the value in the stage's
  // play copy; the two are read from different objects.
  j["stepsPerFrame"] = w.m_K.nSteps;
  j["frameRate"] = play.m_nFrameRate;
  j["playTime"] = play.m_Counters.playTime;
  j["timeLeft"] = play.m_Counters.timeLeft;
  j["timeLimitOn"] = play.m_Counters.timeLimitOn;
  j["miss"] = MissName(play.m_Miss);
  j["stageScore"] = w.m_nStageScore;
  // What the attempt's chance and variables stand at: a replay of the same input must
  // reach the same values.
  const ScriptEnv& env = play.Env();
  // The seed shows where the random sequence began and the state where it stands now. Two runs
  // with equal seeds but different states have drawn differently, even if their variables still
  // agree.
  j["seed"] = play.seed();
  j["randomState"] = env.random.State();
  j["variables"] = {{"common", NonZero(env.CommonVar())}, {"stage", NonZero(env.vStageVar)}};
  // Stage() is the attempt's play copy, so changes made during play show up here and the stage
  // passed to Start does not.
  j["settings"] = Settings(play.Stage());
  j["camera"] = {{"x", Camera(w.m_CamX)}, {"y", Camera(w.m_CamY)}};
  const cHero* hero = w.Hero();
  j["hero"] = hero ? WithBlockState(Chara(play, *hero), *hero) : ordered_json(nullptr);
  ordered_json list = ordered_json::array();
  // The hero is among the world's characters as well and is skipped by pointer, since it has its
  // own key above. With no hero the pointer is null, nothing matches, and all characters are
  // listed.
  for (const auto& c : w.Charas())
    if (c.get() != hero) list.push_back(WithBlockState(Chara(play, *c), *c));
  j["characters"] = list;
  j["items"] = Items(play);
  j["shots"] = Shots(w);
  j["shotsMade"] = w.m_nShotsMade;
  j["effects"] = Effects(play.Effects());
  ordered_json table = ordered_json::array();
  // Keeps just the indexes whose entry is set, in rising order: {0, 0, 1, 1} gives [2, 3].
  for (size_t i = 0; i < w.ShotHitTable().size(); ++i)
    if (w.ShotHitTable()[i]) table.push_back(static_cast<int>(i));
  j["shotHitSteps"] = table;
  AddStageEnd(j, play);
  AddOverlays(j, play.Overlays());
  return j.dump(2) + "\n";
}

// Returns false when the file cannot be opened, written or renamed. The text goes to a
// neighbouring .tmp file first, so a failed write leaves an earlier dump at nativePath as it was.
// Two writers must not use the same path at once, because they would share the .tmp file.
bool WriteStateDump(const cStagePlay& play, const DumpHeader& header, const std::string& nativePath) {
  const std::string text = StateDumpJson(play, header);
  const std::string tmp = nativePath + ".tmp";
  {
    // Binary mode keeps "\n" as one byte on Windows too, so dumps from different platforms can be
    // compared byte by byte. The stream lives in its own block so that it is closed before the
    // rename; Windows normally refuses to rename a file that is open.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    // Output is buffered, so a full disk may show up only at the flush; testing before it could
    // miss the failure. The stream is closed first because an open file cannot normally be deleted
    // on Windows.
    if (!out) {
      out.close();
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  // Replaces an existing file of that name. The form with an error code reports failure without
  // throwing, which leaves room to delete the temporary file.
  std::filesystem::rename(tmp, nativePath, ec);
  if (ec) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace zentrel
