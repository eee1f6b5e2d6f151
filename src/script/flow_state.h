// Run-time state of the flows of one character.
//
// A character keeps its own copy of its flow definitions (cFlow, with their commands) and,
// in the same order, one cFlowState per flow; each flow state keeps one cCmdState per
// command. All counters count processing steps (L per frame); a command's use time of t
// tenths of a second lasts t × 6 × L steps.
//
// cFlowSet is what a character carries (cChara::m_spFlows); it is built lazily from the
// character's definition the first time a trigger reaches the character or its flows run
// (see script/flows.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "stage/flow_records.h"

namespace zentrel {

class cChara;

// The working fields of a running command. Cleared when the command starts; each command
// kind uses the ones it needs (the command executors own their meaning and may add fields).
struct CmdWork {
  std::array<double, 8> d{};
  std::array<int64_t, 8> n{};
  int nPhase = 0;
  int nTargetIdentity = 0;
  std::vector<double> vQueue;  // homing: sampled target positions (x, y pairs), oldest first
};

struct cCmdState {
  cCmd* m_pCmd = nullptr;      // the object's copy of the command
  bool m_bDone = false;        // finished in this run of the flow
  int m_nTotal = 0;            // steps the command lasts
  int m_nRemaining = 0;        // steps left; 0 = not started
  int8_t m_nMoveType = 0;      // copy of the movement kind of the command's cEdMove
  double m_dMoveSpeed = 0;     // dots per step
  double m_dMoveSpeed2 = 0;    // second speed, dots per step
  int m_nStepCounter = 0;      // steps since the command started (repeating commands)
  CmdWork m_Work;
};

// One scheduled command animation (see BuildAnimeSchedule in script/flows.h).
struct AnimeScheduleEntry {
  int nStartStep = 0;  // the flow's step count at which it starts
  int nSkip = 0;       // frames of the animation skipped at its start
  int nLength = 0;     // frames it plays before its loop point
  int nAnime = 0;      // animation number
  int nFrames = 0;     // the command's use time in frames
  bool bHold = false;  // hold the loop frame for the command's frames
};

struct cFlowState {
  int m_nIndex = 0;             // position in the object's lists
  int m_nSerial = 0;            // unique within the object
  cFlow* m_pDef = nullptr;      // the object's copy of the definition
  bool m_bCondMet = false;      // the conditions have held once (m_bCondOnce)
  std::vector<const cKeyCond*> m_vKeyStep;
  bool m_bKeyStillMatched = false;  // hold mode: the key condition held at its last test
  bool m_bKeyWasTrue = false;       // edge mode: the key condition was true at its last test
  std::vector<cCmdState> m_vCmd;
  bool m_bRunning = false;
  bool m_bPaused = false;
  bool m_bStopped = false;      // stopped for ever
  bool m_bDeleteMark = false;
  int m_nFrontier = 0;          // index of the last command reached
  int m_nStepCount = 0;         // steps since the flow started
  int m_nInputDir = 0;          // direction key (0-9) held when the flow started, 0 none
  bool m_bFiredThisFrame = false;
  bool m_bStartedThisFrame = false;
  bool m_bMessageWait = false;
  bool m_bAbort = false;
  int m_nRunCount = 0;          // starts so far (a restart inside a step is seen by the step)
  std::vector<std::vector<int32_t>> m_vArrange;  // pending arrangements for the next command
  std::vector<AnimeScheduleEntry> m_vAnimeSchedule;

  const cFlow& Def() const { return *m_pDef; }
  FlowTrigger Trigger() const { return TriggerOf(*m_pDef); }
  // The exclusive group, or 0 when the flow has none (negative numbers mean none too).
  int Group() const { return m_pDef->m_nGroup > 0 ? m_pDef->m_nGroup : 0; }
};

// Everything flow-related a character carries.
struct cFlowSet {
  static constexpr int kGroups = 128;  // group numbers 1-127; index 0 is never used

  std::vector<cFlow> m_vDef;          // the object's copies, in stored order
  std::vector<cFlowState> m_vState;   // same length and order
  int m_nSerialCounter = 0;
  std::array<uint8_t, kGroups> m_abGroupRunning{};
  std::array<uint8_t, kGroups> m_abGroupEnded{};
  std::array<uint8_t, kGroups> m_abGroupStartedThisFrame{};
  bool m_bGroupReleasePending = false;
  bool m_bDeletePending = false;
  std::vector<cCmd> m_vPendingFlowChange;         // hero: item "flow change" commands
  std::vector<std::vector<int32_t>> m_vArrange;   // hero: arrangements of item command lists
  // The animation a movement asked for in the current flow pass (-1 none) and the
  // request's priority; read and reset when the pass chooses the base animation
  // (TakeMoveAnimeRequest, script/movement_commands.h).
  int m_nAnimeRequest = -1;
  int m_nAnimePriority = 0;
};

}  // namespace zentrel
