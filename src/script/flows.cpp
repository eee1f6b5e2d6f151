/*
 * Builds private, editable copies of a character's flows, starts them when triggers fire, and
 * steps the running ones. BuildFlows fills two parallel lists, definitions and states, and
 * RefreshPointers ties them together again after each change. FireFlowTrigger picks the flows that
 * may start and calls StartFlow; RunFlows then takes each running flow through StepFlow and
 * StepCommand and finishes it with EndFlow. Marked deletions, group releases and the hero's flow
 * changes are held back until that pass is over, because a step keeps references into the lists.
 * Serial numbers, unlike positions, still identify a flow after the lists have shifted.
 */
#include "script/flows.h"

#include <algorithm>
#include <climits>

#include "data/database.h"
#include "objects/chara.h"
#include "objects/world.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "script/conditions.h"
#include "script/script_env.h"

namespace zentrel {


namespace {

// The switches of the once-per-frame rule and of ending flows.
constexpr int kSwOncePerFrame = 57;   // S1
// With S2 on, the fired mark is not tested at all. With S1 on and S2 off, one attempt per frame is
// allowed, even if its conditions fail. With both off, S3 decides whether the mark is set before
// the conditions are tested or only after they hold.
constexpr int kSwOncePerFrame2 = 46;  // S2
constexpr int kSwMarkEarly = 84;      // S3
constexpr int kSwKeepKeyEdge = 85;

// At least 1, because BuildAnimeSchedule divides by it.
int StepsPerFrame(const cChara& c) { return std::max(1, c.World().m_K.nSteps); }

// The clone value of a character (summon formations give one); 0 for every character
// placed on the stage.
int CloneValue(const cChara& c) { return c.m_nClone; }

bool IsLoop(const cCmd& c) { return CharaTypeOf(c) == CommandType::Loop; }

// A command that runs while the stage is set up: one of the types from the flow operation
// on (no movement, attack or summon) that does not wait.
bool RunsBeforeStart(const cCmd& c) { return c.m_nType >= Number(CommandType::FlowOperation) && c.m_bNoWait; }

// A parameter, read through the bounds check; a command without parameters reads 0.
int32_t P(const cCmd& c, long long k) {
  if (c.m_vParam.empty()) return 0;
  return At(c.m_vParam, k);
}

// A message command that waits for the confirm key when it ends.
bool IsWaitingMessage(const cCmd& c) {
  return InSet(c, CommandSet::Chara) && CharaTypeOf(c) == CommandType::Message && P(c, 15) == 0 && P(c, 6) == 0;
}

// Creates an empty set without building the definition's flows. FlowsOf takes any existing set as
// built, so code that wants the character's own flows has to go through FlowsOf first.
cFlowSet& EnsureSet(cChara& c) {
  if (!c.m_spFlows) c.m_spFlows = std::make_shared<cFlowSet>();
  return *c.m_spFlows;
}

// Index of the flow state with `serial`, or -1.
int FindSerial(const cFlowSet& set, int serial) {
  for (size_t i = 0; i < set.m_vState.size(); ++i)
    if (set.m_vState[i].m_nSerial == serial) return static_cast<int>(i);
  return -1;
}

// Inserting or erasing moves the elements of both vectors, which leaves the stored definition,
// command and key condition pointers stale. Call this after every change to the lists and before
// anything reads through those pointers.
void RefreshPointers(cFlowSet& set) {
  for (size_t i = 0; i < set.m_vState.size(); ++i) {
    cFlowState& f = set.m_vState[i];
    cFlow& def = set.m_vDef[i];
    f.m_nIndex = static_cast<int>(i);
    f.m_pDef = &def;
    f.m_vKeyStep.clear();
    for (const cKeyCond& k : def.m_vKeyCond) f.m_vKeyStep.push_back(&k);
    for (size_t k = 0; k < f.m_vCmd.size() && k < def.m_vCmd.size(); ++k) f.m_vCmd[k].m_pCmd = &def.m_vCmd[k];
  }
}

// Resets the state and gives it the next serial of the set; the counter only goes up, so a removed
// flow's serial is not handed out again. Times and speeds grow with the clone value: time 5 with
// an addition of 2 gives clone 3 a use time of 5 + 2 × 3 = 11 tenths.
void InitState(cChara& c, cFlowSet& set, cFlowState& f, cFlow& def) {
  f = cFlowState{};
  f.m_nSerial = set.m_nSerialCounter++;
  f.m_pDef = &def;
  const MotionConstants& k = c.World().m_K;
  const int clone = CloneValue(c);
  f.m_vCmd.resize(def.m_vCmd.size());
  for (size_t i = 0; i < def.m_vCmd.size(); ++i) {
    cCmd& cmd = def.m_vCmd[i];
    cCmdState& cs = f.m_vCmd[i];
    cs.m_pCmd = &cmd;
    const long long tenths = static_cast<long long>(cmd.m_nTime) + static_cast<long long>(cmd.m_nTimeAdd) * clone;
    cs.m_nTotal = std::max(0, k.TimeSteps(tenths));  // a negative time lasts one step
    if (cmd.m_spMove) {
      const cEdMove& m = *cmd.m_spMove;
      cs.m_nMoveType = m.m_nSpeedMode;
      cs.m_dMoveSpeed = k.Speed(static_cast<double>(m.m_nSpeed) + static_cast<double>(m.m_nSpeedAdd) * clone);
      if (m.m_bInertia) cs.m_dMoveSpeed2 = k.Speed(m.m_nInertiaMax);
    }
  }
}

// Whether a flow stays in this run: flows for test play only are dropped outside it.
bool KeepFlow(const ScriptEnv& env, const cFlow& f) { return !f.m_bTestPlayOnly || env.bTestPlay || env.Switch(9); }

// Starts the command animations that are due in the running flows (at the start of the
// character's flow pass).
void StartDueAnimes(cChara& c, const cFlowSet& set) {
  const cDatabase* db = EnvOf(c).pDb;
  if (db == nullptr) return;
  for (const cFlowState& f : set.m_vState) {
    if (!f.m_bRunning || f.m_bPaused) continue;
    for (const AnimeScheduleEntry& e : f.m_vAnimeSchedule) {
      // The match has to be exact: an animation whose step count has already gone by is not
      // started late.
      if (e.nStartStep != f.m_nStepCount) continue;
      CommandAnimeStart start;
      start.anime = e.nAnime;
      start.length = e.nLength;
      start.commandFrames = e.nFrames;
      start.serial = f.m_nSerial;
      start.skip = e.nSkip;
      start.hold = e.bHold;
      StartCommandAnime(c.m_Anim, *db, start);
    }
  }
}

// Applies one deferred "flow change" of the hero: 0 add, 1 replace the flows with an ID,
// 2 delete the flows with an ID.
void ApplyFlowChange(cChara& c, const cCmd& cmd) {
  const int op = P(cmd, 0);
  const int id = P(cmd, 1);
  if (op == 0) {
    BuildFlows(c, cmd.m_vFlow, BuildMode::Insert, -1);
    return;
  }
  // Any other operation number changes nothing.
  if (op != 1 && op != 2) return;
  cFlowSet& set = EnsureSet(c);
  int first = -1;
  // Going backwards keeps the positions still to be visited valid while flows are erased, and
  // leaves the lowest match in `first`. With matches at 1 and 3, flow 3 goes, then flow 1, and the
  // replacements are inserted at 1.
  for (int i = static_cast<int>(set.m_vState.size()) - 1; i >= 0; --i) {
    if (set.m_vDef[static_cast<size_t>(i)].m_nFlowId != id) continue;
    RemoveFlow(c, i);
    first = i;
  }
  // When no flow had the ID, a replace adds nothing.
  if (op == 1 && first >= 0) BuildFlows(c, cmd.m_vFlow, BuildMode::Insert, first);
}

}  // namespace

// --- building -------------------------------------------------------------------------------------

void ExpandLoops(std::vector<cCmd>& cmds) {
  // A loop command holds the repeat count in parameter 0 and the number of following commands it
  // covers in parameter 1. A, Loop(3, 2), B, C becomes A, B, C, B, C, B, C: the block is already
  // on the stack once, so two copies are pushed on top of it.
  long long loops = 0;
  for (const cCmd& c : cmds) loops += IsLoop(c) ? 1 : 0;
  if (loops == 0) return;
  // The list is worked off a stack (next command on top), so a loop's block is pushed back
  // R times and loops inside it are expanded when they come up, as a rescan from the start
  // would do. Growth stops at the cap.
  std::vector<cCmd> stack(std::make_move_iterator(cmds.rbegin()), std::make_move_iterator(cmds.rend()));
  std::vector<cCmd> out;
  out.reserve(cmds.size());
  bool capped = false;
  // Commands the expansion may still add in all; every copy uses some up, so the work
  // ends even when expanded loops copy further loops.
  long long budget = std::max(0LL, static_cast<long long>(kMaxExpandedCommands) -
                                                   (static_cast<long long>(cmds.size()) - loops));
  while (!stack.empty()) {
    cCmd c = std::move(stack.back());
    stack.pop_back();
    if (!IsLoop(c)) {
      out.push_back(std::move(c));
      continue;
    }
    const long long repeat = P(c, 0);
    long long n = P(c, 1);
    // A loop that claims more commands than follow it covers just those that are left.
    if (n > static_cast<long long>(stack.size())) n = static_cast<long long>(stack.size());
    if (n <= 0 || repeat <= 1) continue;  // the block stays once: only the loop goes
    long long copies = repeat - 1;
    // Comparing with budget / n, rather than multiplying first, keeps a huge repeat count from
    // overflowing copies * n.
    if (copies > budget / n) {
      copies = budget / n;
      capped = true;
    }
    if (copies <= 0) continue;
    budget -= copies * n;
    const size_t top = stack.size();
    // The block, top of the stack first: stack[top - n .. top - 1] in reverse order.
    std::vector<cCmd> block(stack.end() - n, stack.end());
    stack.reserve(top + static_cast<size_t>(copies * n));
    // The block is a separate copy because a vector must not insert a range taken from itself.
    for (long long r = 0; r < copies; ++r) stack.insert(stack.end(), block.begin(), block.end());
  }
  if (capped)
    ReportPrintf("ループの展開がコマンド数の上限 %zu に達したため、残りの繰り返しを省きました。",
                 kMaxExpandedCommands);
  cmds = std::move(out);
}

// Times each command's animation so that its first marked frame comes up when the command starts.
// With L = 2 and 1 tenth before the mark, the lead is 6 frames or 12 steps. After a command of 30
// steps the animation starts at step 18 and plays 6 frames; after one of only 8 steps, 4 steps are
// missing, so it starts at step 0, skips 2 frames and plays 4.
void BuildAnimeSchedule(cChara& c, cFlowState& f) {
  f.m_vAnimeSchedule.clear();
  const cDatabase* db = EnvOf(c).pDb;
  if (db == nullptr) return;
  const long long L = StepsPerFrame(c);
  const std::vector<cCmdState>& cmds = f.m_vCmd;
  for (size_t k = 0; k < cmds.size(); ++k) {
    const cCmd& cmd = *cmds[k].m_pCmd;
    if (cmd.m_nAnime == 0) continue;
    if (cmd.m_spMove && cmd.m_spMove->m_nMoveAnime != 2) continue;
    if (cmd.m_nAnime < 0 || static_cast<size_t>(cmd.m_nAnime) >= db->m_lstAnime.size()) continue;
    long long t0 = 0;
    for (const cDbAnimeFrame& fr : db->m_lstAnime[static_cast<size_t>(cmd.m_nAnime)].m_lstFrame) {
      if (fr.m_nMark != 0) break;
      t0 += fr.m_nDuration;
    }
    const long long tFull = t0 * 6 * L;
    const long long a = t0 * 6;
    long long s = 0;
    // Commands that do not wait add nothing, since the next command starts in the same step as
    // they do.
    for (size_t j = 0; j < k; ++j)
      if (!cmds[j].m_pCmd->m_bNoWait) s += cmds[j].m_nTotal;
    AnimeScheduleEntry e;
    long long t = tFull;
    bool reached = false;
    // Walks back through the waiting commands, using up the lead time; what is left in t when the
    // list runs out is the part of the animation that has no room before the command.
    for (size_t j = k; j-- > 0;) {
      if (cmds[j].m_pCmd->m_bNoWait) continue;
      t -= cmds[j].m_nTotal;
      if (t <= 0) {
        reached = true;
        break;
      }
    }
    if (reached) {
      e.nStartStep = static_cast<int>(std::clamp<long long>(s - tFull, INT_MIN, INT_MAX));
      e.nSkip = 0;
      e.nLength = static_cast<int>(std::clamp<long long>(a, 0, INT_MAX));
    } else {
      // t is in steps and the skip in frames, hence the division by L. For a first command the
      // whole lead is skipped and the length becomes 0.
      const long long skip = std::min(t / L, a);
      e.nStartStep = 0;
      e.nSkip = static_cast<int>(std::clamp<long long>(skip, 0, INT_MAX));
      e.nLength = static_cast<int>(std::clamp<long long>(a - skip, 0, INT_MAX));
    }
    e.nAnime = cmd.m_nAnime;
    e.nFrames = cmd.m_nTime * 6;
    const CommandType type = CharaTypeOf(cmd);
    e.bHold = !(InSet(cmd, CommandSet::Chara) && (type == CommandType::Sword || type == CommandType::Jump));
    f.m_vAnimeSchedule.push_back(e);
  }
}

// Works on copies, so loop expansion and later edits to commands leave the source list as it was.
// The set is created before any command is prepared, so a call to FlowsOf from there would find it
// and not build again.
void BuildFlows(cChara& c, const std::vector<cFlow>& flows, BuildMode mode, int insertAt) {
  cFlowSet& set = EnsureSet(c);
  const ScriptEnv& env = EnvOf(c);
  std::vector<cFlow> copies;
  copies.reserve(flows.size());
  for (const cFlow& f : flows) {
    if (!KeepFlow(env, f)) continue;
    copies.push_back(f);
    ExpandLoops(copies.back().m_vCmd);
  }
  size_t pos = 0;
  if (mode == BuildMode::ReplaceAll) {
    set.m_vDef = std::move(copies);
    set.m_vState.assign(set.m_vDef.size(), cFlowState{});
  } else {
    pos = (insertAt < 0 || static_cast<size_t>(insertAt) >= set.m_vDef.size()) ? set.m_vDef.size()
                                                                                 : static_cast<size_t>(insertAt);
    const size_t n = copies.size();
    set.m_vDef.insert(set.m_vDef.begin() + static_cast<long>(pos), std::make_move_iterator(copies.begin()),
                      std::make_move_iterator(copies.end()));
    set.m_vState.insert(set.m_vState.begin() + static_cast<long>(pos), n, cFlowState{});
    copies.clear();
    // The elements were moved into the set; the vector is resized so that its size still gives the
    // number of new flows.
    copies.resize(n);  // only the count is used below
  }
  const size_t count = mode == BuildMode::ReplaceAll ? set.m_vDef.size() : copies.size();
  for (size_t i = pos; i < pos + count; ++i) {
    InitState(c, set, set.m_vState[i], set.m_vDef[i]);
    for (cCmdState& cs : set.m_vState[i].m_vCmd) PrepareCommand(c, cs);
    // A flow added in edge mode starts as if its key condition had just been true, so a key
    // already held down at that moment does not count as a new press.
    if (mode == BuildMode::Insert) set.m_vState[i].m_bKeyWasTrue = set.m_vDef[i].m_bKeyHold == 0;
  }
  // Has to come before the schedules, which read the commands through these pointers. Flows that
  // were there before may have moved too, which is why the whole list is refreshed.
  RefreshPointers(set);
  for (cFlowState& f : set.m_vState) BuildAnimeSchedule(c, f);
}

cFlowSet& FlowsOf(cChara& c) {
  if (!c.m_spFlows) BuildFlows(c, c.Def().m_vFlow, BuildMode::ReplaceAll);
  return *c.m_spFlows;
}

// References obtained from FlowsOf become invalid here once no other owner holds the set.
void ResetFlows(cChara& c) { c.m_spFlows.reset(); }

// --- commands ---------------------------------------------------------------------------------

void StartCommand(cChara& c, cFlowState* flow, cCmdState& cs) {
  // A remaining count of 0 means "not started" to StepFlow, so this runs once per command and run;
  // a command of 0 steps gets its single step straight afterwards.
  cs.m_nRemaining = cs.m_nTotal;
  cs.m_bDone = false;
  cs.m_nStepCounter = 0;
  cs.m_Work = CmdWork{};
  cCmd& cmd = *cs.m_pCmd;
  // Arrangement commands leave the pending list alone, so several in a row add up and all reach
  // the next command of another kind.
  if (CharaTypeOf(cmd) == CommandType::Arrangement) return;
  std::vector<std::vector<int32_t>>& list = flow ? flow->m_vArrange : EnsureSet(c).m_vArrange;
  if (!list.empty()) {
    ApplyArrangements(cmd, c, list);
    // Emptied so that the arrangements affect one command only.
    list.clear();
  }
}

// A command ends when its executor reports it finished or when its steps run out, whichever comes
// first.
bool StepCommand(cChara& c, cFlowState* flow, cCmdState& cs, int* status) {
  EnvOf(c).current.pCmd = &cs;
  const CmdResult r = ExecuteCommand(c, flow, cs);
  if (status) *status = r.nStatus;
  if (r.nStatus == kCmdStageCleared) c.World().m_bStageCleared = 1;
  if (r.bFinished) {
    cs.m_nRemaining = 0;
    return true;
  }
  // Counting down after the executor has run means a total of 3 gives three steps and a total of 0
  // still gives one, as 0 drops to -1. The count is then put back to 0 so that the command can be
  // started again.
  if (--cs.m_nRemaining <= 0) {
    cs.m_nRemaining = 0;
    return true;
  }
  return false;
}

// --- flows ----------------------------------------------------------------------------------------

void StartFlow(cChara& c, cFlowState& f) {
  f.m_bRunning = true;
  f.m_nFrontier = 0;
  f.m_nStepCount = 0;
  f.m_bMessageWait = false;
  // Only the done flags are reset here. The remaining counts must already be 0, which EndFlow sees
  // to, or a command would carry on from its old count without being started.
  for (cCmdState& cs : f.m_vCmd) cs.m_bDone = false;
  f.m_bStartedThisFrame = true;
  ++f.m_nRunCount;
  cFlowSet& set = EnsureSet(c);
  const int g = f.Group();
  // Only flows with the Always trigger occupy their group.
  if (f.Trigger() == FlowTrigger::Always && g != 0) {
    set.m_abGroupRunning[static_cast<size_t>(g)] = 1;
    set.m_abGroupStartedThisFrame[static_cast<size_t>(g)] = 1;
  }
  if (f.Trigger() == FlowTrigger::BeforeStart && !f.m_vCmd.empty()) {
    // Before the stage starts, only the instant commands run, at once.
    cFlowState* savedFlow = EnvOf(c).current.pFlow;
    // The previous flow is put back afterwards, since a flow operation can start this flow in the
    // middle of another flow's step.
    EnvOf(c).current.pFlow = &f;
    f.m_bAbort = false;
    for (cCmdState& cs : f.m_vCmd) {
      const cCmd& cmd = *cs.m_pCmd;
      if (!RunsBeforeStart(cmd)) continue;
      StartCommand(c, &f, cs);
      if (!StepCommand(c, &f, cs))
        DebugErrorBoxf("使用時間0なので、ここにくることはあり得ないはず！");
      if (f.m_bAbort) break;
      cs.m_bDone = true;
    }
    EnvOf(c).current.pFlow = savedFlow;
    EndFlow(c, f);
  }
}

// Steps every unfinished command up to the frontier, so commands that do not wait run on beside
// the current waiting one. Take A (no wait, 10 steps), B (3 steps), C (1 step): A and B start in
// step 1, B ends in step 3, C runs in step 4. The flow then ends with its last command, although A
// has had only 4 of its steps.
bool StepFlow(cChara& c, cFlowState& f) {
  EnvOf(c).current.pFlow = &f;
  f.m_bAbort = false;
  const int n = static_cast<int>(f.m_vCmd.size());
  if (n == 0) return true;
  const int last = n - 1;
  // A command can end and restart this very flow, after which it is running again just as before;
  // only the run count shows the difference.
  const int run = f.m_nRunCount;
  for (int i = 0; i <= f.m_nFrontier && i < n; ++i) {
    cCmdState& cs = f.m_vCmd[static_cast<size_t>(i)];
    if (cs.m_bDone) continue;
    const cCmd& cmd = *cs.m_pCmd;
    if (cs.m_nRemaining == 0) {
      StartCommand(c, &f, cs);
      // The next ordinary waiting command ends the message wait; commands that do not wait, and
      // further waiting messages, leave it on.
      if (!IsWaitingMessage(cmd) && !cmd.m_bNoWait) f.m_bMessageWait = false;
    }
    const bool done = StepCommand(c, &f, cs);
    // The command restarted its own flow: the new run begins with the next step.
    if (f.m_nRunCount != run) return false;
    if (cmd.m_bNoWait) {
      if (done) {
        cs.m_bDone = true;
        if (i == last) return true;
      }
      // The next command starts in this same step; the frontier never passes the list.
      if (i == f.m_nFrontier && f.m_nFrontier < last) ++f.m_nFrontier;
      if (f.m_bAbort) return false;
      continue;
    }
    if (!done) {
      if (f.m_bAbort) return false;
      continue;
    }
    cs.m_bDone = true;
    if (IsWaitingMessage(cmd)) f.m_bMessageWait = true;
    if (i == last) return true;
    if (f.m_nFrontier < last) ++f.m_nFrontier;
    // The command after a waiting one starts in the next step, not in this one.
    break;
  }
  if (f.m_vCmd[static_cast<size_t>(last)].m_bDone) return true;
  // A restart returns before this line, so its count stays 0 and the next pass still finds the
  // animations due at step 0.
  ++f.m_nStepCount;
  return false;
}

void EndFlow(cChara& c, cFlowState& f) {
  // Makes a second call harmless: a command may have ended the flow already when RunFlows comes to
  // end it.
  if (!f.m_bRunning) return;
  f.m_bRunning = false;
  f.m_vArrange.clear();
  for (cCmdState& cs : f.m_vCmd) cs.m_nRemaining = 0;
  const int g = f.Group();
  if (g != 0) {
    cFlowSet& set = EnsureSet(c);
    // The group is only noted as ended; RunFlows frees it after all flows have been stepped, so no
    // other flow can take it over during the pass.
    set.m_abGroupEnded[static_cast<size_t>(g)] = 1;
    set.m_bGroupReleasePending = true;
  }
  // Forgetting the key state lets a key that is still held start the flow at its next trigger.
  // Always flows keep it, or holding the key would restart them again and again.
  if (!EnvOf(c).Switch(kSwKeepKeyEdge) && f.Trigger() != FlowTrigger::Always) f.m_bKeyWasTrue = false;
}

void RemoveFlowAnimes(cChara& c, int serial) { RemoveCommandAnimes(c.m_Anim, serial); }

// The flow stays marked as running and keeps its step counts, its group and its place in each
// command, so ResumeFlow continues exactly where it stopped.
void PauseFlow(cChara& c, cFlowState& f) {
  f.m_bPaused = true;
  PauseCommandAnimes(c.m_Anim, f.m_nSerial, true);
}

void ResumeFlow(cChara& c, cFlowState& f) {
  f.m_bPaused = false;
  PauseCommandAnimes(c.m_Anim, f.m_nSerial, false);
}

// Leaves the running mark set; it is the stopped mark that makes RunFlows and FireFlowTrigger pass
// the flow over. The group is released here because EndFlow is not called.
void StopFlowForever(cChara& c, cFlowState& f) {
  f.m_bStopped = true;
  if (f.m_bRunning) {
    for (cCmdState& cs : f.m_vCmd) cs.m_nRemaining = 0;
    const int g = f.Group();
    if (g != 0) {
      cFlowSet& set = EnsureSet(c);
      set.m_abGroupEnded[static_cast<size_t>(g)] = 1;
      set.m_bGroupReleasePending = true;
    }
  }
  RemoveFlowAnimes(c, f.m_nSerial);
}

// Does not erase anything, as the flow may be in the middle of StepFlow. The abort mark cuts that
// step short, and RunFlows removes the flow once its loop is over.
void MarkFlowDeleted(cChara& c, cFlowState& f) {
  f.m_bDeleteMark = true;
  f.m_bAbort = true;
  EnsureSet(c).m_bDeletePending = true;
}

// Invalidates references into both lists, including the caller's. The flow is ended before it is
// erased so that its group is released.
void RemoveFlow(cChara& c, int index) {
  cFlowSet& set = EnsureSet(c);
  if (index < 0 || static_cast<size_t>(index) >= set.m_vState.size()) return;
  cFlowState& f = set.m_vState[static_cast<size_t>(index)];
  EndFlow(c, f);
  RemoveFlowAnimes(c, f.m_nSerial);
  // Both lists must lose the same position, as they are matched by index.
  set.m_vState.erase(set.m_vState.begin() + index);
  set.m_vDef.erase(set.m_vDef.begin() + index);
  RefreshPointers(set);
}

// --- triggers and the flow pass -------------------------------------------------------------------

namespace {

// The flow's conditions, then its key condition (target assignment is the caller's).
bool FlowConditionsHold(cChara& c, cFlowState& f) {
  const cFlow& def = f.Def();
  // With m_bCondOnce, conditions that have held once are not tested again. The key condition is
  // tested every time, but only after the others hold, so its remembered state dates from the last
  // call that got that far.
  bool ok = def.m_vCond.empty() || (def.m_bCondOnce && f.m_bCondMet);
  if (!ok && TestConditions(def.m_vCond, def.m_nCondMode, c)) {
    f.m_bCondMet = true;
    ok = true;
  }
  return ok && TestKeyCondition(c, f);
}

}  // namespace

void FireFlowTrigger(cChara& c, FlowTrigger trigger, cChara* other, int key) {
  cFlowSet& set = FlowsOf(c);
  ScriptEnv& env = EnvOf(c);
  env.current.pObject = &c;
  const bool s1 = env.Switch(kSwOncePerFrame), s2 = env.Switch(kSwOncePerFrame2), s3 = env.Switch(kSwMarkEarly);
  // Only the low byte counts, read as signed: 261 filters for ID 5, while 200 becomes -56 and
  // filters nothing.
  const int subKey = static_cast<int8_t>(static_cast<uint8_t>(key & 0xff));
  for (size_t i = 0; i < set.m_vState.size(); ++i) {
    cFlowState& f = set.m_vState[i];
    if (f.Trigger() != trigger) continue;
    if (s1 && !s2) {
      if (f.m_bFiredThisFrame) continue;
      f.m_bFiredThisFrame = true;
    }
    if (f.m_bRunning || f.m_bPaused || f.m_bStopped || f.m_bStartedThisFrame) continue;
    // One Always flow per group at a time. The started mark also blocks the group for the rest of
    // the frame after a short flow has already ended.
    const int g = f.Group();
    if (trigger == FlowTrigger::Always && g != 0 &&
        (set.m_abGroupRunning[static_cast<size_t>(g)] || set.m_abGroupStartedThisFrame[static_cast<size_t>(g)]))
      continue;
    if (subKey > 0 && f.Def().m_nFlowId != subKey) continue;
    if (!s1 && !s2) {
      if (f.m_bFiredThisFrame) continue;
      if (s3) f.m_bFiredThisFrame = true;
    }
    const int slot = f.Def().m_nSetTargetSlot;
    if (f.Def().m_bSetTarget && other != nullptr && slot >= 0 && slot < cChara::kTargetSlots) {
      const int saved = c.m_nTarget[slot];
      // The target is set before the tests so that conditions can refer to it, and put back if
      // they fail.
      c.m_nTarget[slot] = other->m_nIdentity;
      if (!FlowConditionsHold(c, f)) {
        c.m_nTarget[slot] = saved;
        continue;
      }
    } else if (!FlowConditionsHold(c, f)) {
      continue;
    }
    // With S3 off, a flow whose conditions failed stays unmarked and can be tried again later in
    // the frame.
    if (!s3) f.m_bFiredThisFrame = true;
    f.m_nInputDir = InputDirectionNow(env.pPad);
    StartFlow(c, f);
  }
  env.current = ScriptCurrent{};
}

bool RunFlows(cChara& c, bool dying) {
  cFlowSet& set = FlowsOf(c);
  ScriptEnv& env = EnvOf(c);
  env.current.pObject = &c;
  // Comes before the steps, so an animation due at the current count begins together with that
  // step.
  StartDueAnimes(c, set);
  for (size_t i = 0; i < set.m_vState.size(); ++i) {
    cFlowState& f = set.m_vState[i];
    if (!f.m_bRunning) continue;
    if (f.m_vCmd.empty()) {
      EndFlow(c, f);
      continue;
    }
    if (f.m_bPaused || f.m_bStopped || (dying && f.Trigger() != FlowTrigger::Death)) continue;
    // Saved now because f may refer to another flow, or to none, after the step.
    const int serial = f.m_nSerial;
    const FlowTrigger trigger = f.Trigger();
    const bool finished = StepFlow(c, f);
    // The step may have changed the list (a flow removed at once): find the flow again.
    if (finished) {
      const int at = (i < set.m_vState.size() && set.m_vState[i].m_nSerial == serial) ? static_cast<int>(i)
                                                                                     : FindSerial(set, serial);
      if (at >= 0) EndFlow(c, set.m_vState[static_cast<size_t>(at)]);
    }
    if (c.m_bDying && !dying) {
      env.current = ScriptCurrent{};
      return true;  // removed by its own commands
    }
    // Returns at once, so the flows after this one are not stepped. Pending deletions and group
    // releases keep their flags and wait for the next pass.
    if (!dying && trigger != FlowTrigger::Death && c.m_nHp <= 0) {
      env.current = ScriptCurrent{};
      return true;
    }
  }
  env.current = ScriptCurrent{};

  if (set.m_bDeletePending) {
    for (int i = static_cast<int>(set.m_vState.size()) - 1; i >= 0; --i)
      if (set.m_vState[static_cast<size_t>(i)].m_bDeleteMark) RemoveFlow(c, i);
    set.m_bDeletePending = false;
  }
  if (set.m_bGroupReleasePending) {
    for (size_t g = 1; g < cFlowSet::kGroups; ++g) {
      if (!set.m_abGroupEnded[g]) continue;
      set.m_abGroupRunning[g] = 0;
      set.m_abGroupEnded[g] = 0;
    }
    set.m_bGroupReleasePending = false;
  }
  if (c.IsHero() && !set.m_vPendingFlowChange.empty()) {
    // Taken out of the set first, because applying a change rebuilds the lists and must not
    // disturb the commands being read.
    std::vector<cCmd> changes = std::move(set.m_vPendingFlowChange);
    set.m_vPendingFlowChange.clear();
    for (const cCmd& cmd : changes) ApplyFlowChange(c, cmd);
  }
  return c.m_nHp <= 0;
}

void ClearFrameMarks(cChara& c) {
  // A character whose flows are not built yet has no marks to clear, and this does not build them.
  if (!c.m_spFlows) return;
  cFlowSet& set = *c.m_spFlows;
  for (cFlowState& f : set.m_vState) {
    f.m_bFiredThisFrame = false;
    f.m_bStartedThisFrame = false;
  }
  set.m_abGroupStartedThisFrame.fill(0);
}

// --- the flow operation command ---------------------------------------------------------------

CmdResult ExecuteFlowOperation(cChara& self, cFlowState* flow, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  CmdResult result;
  if (cmd.m_spCondList && cmd.m_spCondList->m_bUse &&
      !TestConditions(cmd.m_spCondList->m_vCond, cmd.m_spCondList->m_nCondMode, self))
    return result;
  const int op = P(cmd, 0), which = P(cmd, 1), id = P(cmd, 2), subject = P(cmd, 3);
  cChara* o = &self;
  // Serials are collected before anything is changed, since an operation may erase flows and shift
  // the positions; each one is looked up again when its turn comes.
  std::vector<int> serials;
  if (which == 0) {
    if (flow == nullptr) return result;
    serials.push_back(flow->m_nSerial);
  } else if (which == 1) {
    for (const cFlowState& f : FlowsOf(self).m_vState)
      if (flow == nullptr || f.m_nSerial != flow->m_nSerial) serials.push_back(f.m_nSerial);
  } else if (which == 2) {
    o = ResolveSubject(self, subject);
    if (o == nullptr || subject < 0 || subject > 4) return result;
    // ID 0 means "no ID", so asking for it matches nothing.
    for (const cFlowState& f : FlowsOf(*o).m_vState)
      if (f.Def().m_nFlowId != 0 && f.Def().m_nFlowId == id) serials.push_back(f.m_nSerial);
  } else {
    return result;
  }
  cFlowSet& set = FlowsOf(*o);
  for (int serial : serials) {
    const int at = FindSerial(set, serial);
    if (at < 0) continue;
    cFlowState& f = set.m_vState[static_cast<size_t>(at)];
    switch (op) {
      case 0:
        // StartFlow does not clear the commands' remaining counts, so the old run has to be ended
        // first.
        EndFlow(*o, f);
        RemoveFlowAnimes(*o, serial);
        StartFlow(*o, f);
        f.m_bAbort = true;
        break;
      case 1:
        EndFlow(*o, f);
        RemoveFlowAnimes(*o, serial);
        // Matters only if the flow is being stepped right now: StepFlow then leaves early.
        // Otherwise the next StepFlow clears the mark before using it.
        f.m_bAbort = true;
        break;
      case 2:
        PauseFlow(*o, f);
        f.m_bAbort = true;
        break;
      case 3:
        ResumeFlow(*o, f);
        break;
      case 4:
        // Another character's flow can go at once. The acting character's own flows are only
        // marked, because its running step still holds references into its lists.
        if (which == 2 && o != &self) RemoveFlow(*o, at);
        else MarkFlowDeleted(*o, f);
        break;
      case 5:
        StopFlowForever(*o, f);
        f.m_bAbort = true;
        break;
      default:
        break;
    }
  }
  return result;
}

// --- wiring -------------------------------------------------------------------------------------------

void InstallScriptHooks(cObjectWorld& world, ScriptEnv& env) {
  // The random hook also refers to env directly, while the other three capture nothing and work
  // from the character they are given.
  world.m_pScript = &env;
  world.m_Hooks.fireTrigger = [](cChara& c, FlowTrigger trigger, cChara* other, int key) {
    FireFlowTrigger(c, trigger, other, key);
  };
  world.m_Hooks.runFlows = [](cChara& c, bool dying) { return RunFlows(c, dying); };
  world.m_Hooks.testConditions = [](const std::vector<cCond>& list, int mode, cChara& c) {
    return TestConditions(list, mode, c);
  };
  // The objects' chance (hit effects' places) comes from the attempt's one generator.
  world.m_Hooks.random = [&env](int a, int b) { return env.random.Next(a, b); };
}

}  // namespace zentrel
