// Replays: the recorded input of one stage attempt with everything needed to run the
// attempt again exactly (the stage as it was played, the attempt's seed, the play state at
// its start).
//
// A replay file ("user_data\rpl4\<time>_<base>[_cNNN_V][_CLEAR_].rpl4_960"), little-endian:
//   int32 format version
//   the stage as a stage file body (ending with its end marker)
//   the cReplay record: seed and clear flag, then the four run-length lists
//   the play-state record at the attempt's start (files of format 173 and later)
//   optional trailing chunk: "ZRH1", int32 hash layout (the state dump's format number the
//   hashes were taken over), int32 count, then per checkpoint int32 play frame and uint64
//   hash; readers that do not know it stop before it.
//
// Recording: cReplay::RecordFrame once per play frame (and per frame of a wait that stops
// the game) with the words the play saw. Playback: ReplayCursor::Next gives the words back
// frame by frame until either list is exhausted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/record.h"
#include "play/play_state.h"
#include "play/state_dump.h"
#include "stage/stage.h"

namespace zentrel {

class cStagePlay;
class cCommonPalette;
struct cDatabase;

// The extension of replay files and their folder (project path form).
inline constexpr const char* kReplayExtension = "rpl4_960";
inline constexpr const char* kReplayFolder = "user_data\\rpl4\\";
// Below this much free space on the drive, an automatic save is not attempted.
inline constexpr int64_t kReplayMinFreeBytes = 123289600;
inline constexpr const char* kReplayDiskFullMessage =
    "リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。";
// Files of this format and later carry the play state of the attempt's start.
inline constexpr int kReplayPlayStateVersion = 173;
// The state hash is taken every this many play frames.
inline constexpr int kReplayCheckpointFrames = 60;
// The state hash is taken over the state dump's text: it changes with the dump's layout.
inline constexpr int32_t kReplayHashLayout = kStateDumpFormat;

class cReplay : public cRecord {
 public:
  cReplay() { Reset(); }
  void RegisterFields(int version) override;

  int32_t m_nSeed = 0;
  int32_t m_bClear = 0;
  std::vector<int16_t> m_vWord1, m_vWord2;  // successive distinct values of each input word
  std::vector<int32_t> m_vRun1, m_vRun2;    // frames each value lasted

  // Appends one frame's two input words (each word run-length compressed on its own).
  void RecordFrame(uint16_t word1, uint16_t word2);
  // Back to empty: both fields 0, all four lists empty.
  void Clear();
  bool Empty() const { return m_vWord1.empty(); }
  // Frames recorded (the sum of word 1's runs).
  long long Frames() const;

 protected:
  void Tail(RecordTail& io) override;
};

// Playback position in a replay's two lists.
struct ReplayCursor {
  size_t a = 0, b = 0;   // value index in word 1, word 2
  int32_t fa = 0, fb = 0;  // frames spent on the current value
  long long frames = 0;  // frames given so far
  // The next frame's words; false (words untouched) when either list is exhausted.
  bool Next(const cReplay& r, uint16_t& word1, uint16_t& word2);
  // Either list is used up: the next Next fails.
  bool Exhausted(const cReplay& r) const {
    return a >= std::min(r.m_vWord1.size(), r.m_vRun1.size()) || b >= std::min(r.m_vWord2.size(), r.m_vRun2.size());
  }
};

// One checkpoint: the play frame (1-based, after that frame) and the state hash there.
struct ReplayCheckpoint {
  int32_t frame = 0;
  uint64_t hash = 0;
  bool operator==(const ReplayCheckpoint&) const = default;
};

// Everything a replay file holds.
struct ReplayFile {
  int version = kFormatVersion;
  cStage stage;
  cReplay replay;
  bool hasPlayState = false;
  cPlayState playState;
  std::vector<ReplayCheckpoint> checkpoints;
  // The layout the checkpoints' hashes were taken over (kReplayHashLayout when they were made
  // by this program; another number: they cannot be compared).
  int32_t hashLayout = kReplayHashLayout;
};

// The state hash of a running attempt: positions, speeds, HP, flags and flows of every
// character, the counters, the generator state and the game in progress (64-bit FNV-1a of
// their canonical text).
uint64_t ReplayStateHash(const cStagePlay& play, const cPlayState& state);

// The file's bytes (version header first, then the layout above).
std::vector<uint8_t> ReplayFileBytes(cStage& stage, cReplay& replay, cPlayState& state,
                                     const std::vector<ReplayCheckpoint>& checkpoints);
// Writes a replay file atomically and makes it read-only. False when it cannot be written
// (or while the fatal-error flag is set).
bool WriteReplay(const std::string& path, cStage& stage, cReplay& replay, cPlayState& state,
                 const std::vector<ReplayCheckpoint>& checkpoints);

// Why a replay did not load.
enum class ReplayLoad { Ok, Unreadable, TooNew, Damaged };
// Reads a replay file's bytes. The stage is normalised against common/bgmCount. *error
// receives the reason (for the report log).
ReplayLoad LoadReplayBytes(ReplayFile& out, std::vector<uint8_t> bytes, const std::string& name,
                           const cCommonPalette& common, size_t bgmCount, std::string* error = nullptr);
ReplayLoad LoadReplay(ReplayFile& out, const std::string& path, const cCommonPalette& common, size_t bgmCount,
                      std::string* error = nullptr);
// The player's message for a replay that cannot be played (UTF-8).
std::string ReplayLoadMessage(ReplayLoad result, const std::string& path);

// One recorded attempt with what it was played on.
struct RecordedAttempt {
  cReplay replay;
  cStage stage;           // the stage as the attempt started from it
  std::string stagePath;  // the stage file (project path form)
  cPlayState start;       // the play state at the attempt's start
  std::vector<ReplayCheckpoint> checkpoints;
  void Clear() {
    replay.Clear();
    checkpoints.clear();
  }
};

// One replay file of the replay list.
struct ReplayListEntry {
  std::string path;      // project path form ("user_data\rpl4\<name>")
  std::string name;      // the file name without its folder
  int64_t modified = 0;  // modification time, seconds since the Unix epoch
};

// The replay list's sort modes (the system texts that name them follow the same order).
enum ReplaySort : int { kSortNameUp = 0, kSortNameDown = 1, kSortTimeUp = 2, kSortTimeDown = 3 };
inline constexpr int kReplaySortModes = 4;

// Every replay file of user_data\rpl4\ with its modification time, sorted by `sort`.
std::vector<ReplayListEntry> ListReplayFiles(int sort);
// Sorts by name (byte order) or by modification time (ties by name), ascending or descending.
void SortReplayList(std::vector<ReplayListEntry>& list, int sort);

// The step NextReplay takes: the given one when explicit (+1 next, -1 previous), otherwise
// the playback order's (+1 for orders 0 and 1, 0 for order 2: the same replay again).
int PlaybackStep(bool explicitStep, int step, int playbackOrder);
// The entry NextReplay moves to from index by step: up to as many tries as the list has
// entries, the index moves by step (wrapping at both ends) until an entry whose file exists
// is found. index itself for an empty list or step 0; -1 when no entry's file exists.
int NextReplayIndex(const std::vector<ReplayListEntry>& list, int index, int step,
                    const std::function<bool(const std::string&)>& exists);

// The frames a message waiting for the key stands in playback before it advances by itself
// under the automatic message progress value v (0-20; 0 is 0.1 s, otherwise the whole
// seconds of v x 0.5 s); -1 for 21 and above (it waits for the key).
int MessageProgressFrames(int v, int frameRate);

// What the replay list remembers between visits and runs ("user_data\Replay.dat"): the sort
// mode, the cursor row, the first visible row and the name of the replay played last.
class cReplayListData : public cRecord {
 public:
  void RegisterFields(int version) override;
  int32_t m_nSort = kSortTimeDown;
  int32_t m_nCursor = 0;
  int32_t m_nFirstRow = 0;
  std::string m_szLastName;
};
using ReplayListMemory = cReplayListData;
// Reads Replay.dat; a missing or unreadable file leaves memory as it was (false). Values
// out of range are brought back into range.
bool LoadReplayListData(const std::string& path, cReplayListData& memory);
// Writes it atomically (nothing while the fatal-error flag is set).
bool SaveReplayListData(const std::string& path, cReplayListData& memory);

// The replay side of the running program: the current and the previous attempt while
// recording, the replay being played back and how the playback compares.
struct ReplaySession {
  // --- recording
  bool recording = false;      // the attempt now running is being recorded
  RecordedAttempt current, previous;
  bool saved = false;          // the current attempt was saved automatically
  int buzzerCooldown = 0;      // frames before a save key buzzes again
  bool saveKeyHeld = false;    // F1 or F2 was held in the last play frame (a press acts once)
  // --- playback
  bool playback = false;
  std::string path;            // the replay file played (as given)
  ReplayFile file;
  ReplayCursor cursor;
  size_t nextCheckpoint = 0;   // index of the next checkpoint to compare
  int checkpointsMatched = 0;
  int mismatchFrame = -1;      // first play frame whose state differs (-1: none yet)
  bool ended = false;          // the input lists are exhausted
  // --- the replay list (user_data\rpl4\) and where playback stands in it
  std::vector<ReplayListEntry> list;  // as the replay list scene sorted it
  int listIndex = -1;          // the entry being played (-1: not from the list)
  std::string name;            // its display name
  int replaysPlayed = 0;       // replays started in this playback (the first counts 1)
  ReplayListMemory memory;     // kept in user_data\Replay.dat
};

// What a replay's file name is made of.
struct ReplayNameParts {
  std::string stagePath;      // the stage file (project path form); empty: no name
  std::string stageName;      // the name stored in the stage
  bool nameAfterFile = false; // the naming option: the stage file's name instead
  bool variation = false;     // played in a variation: variable number and value
  int variationVar = 0, variationValue = 0;
  bool clear = false;
  SaveTime time;              // local time
};
// "user_data\rpl4\YYYY_MMDD_HHMMSS_<base>[_cNNN_V][_CLEAR_].rpl4_960"; when a file of that
// name exists, "name (2).ext" … "name (999).ext" are tried (the last is used when all exist).
// Empty for an empty stage path. The path is in project form (relative, "\" separators).
std::string MakeReplayName(const ReplayNameParts& parts, const std::function<bool(const std::string&)>& exists);

}  // namespace zentrel
