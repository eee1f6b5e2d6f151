/*
 * Turns the input of an attempt into run-length lists, saves and loads them with the stage and
 * play state, and hands them back one frame at a time. While recording, RecordFrame grows the
 * lists; ReplayFileBytes then lays everything out in a fixed order that LoadReplayBytes must
 * follow exactly. Loading checks the lists before anyone sees them, so ReplayCursor can pair
 * values and runs by index. ReplayStateHash gives the numbers kept in checkpoints. The rest names
 * new files, sorts and steps through the replay list, and keeps that list's remembered position.
 */
#include "play/replay.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "play/state_dump.h"
#include "stage/stage.h"

namespace zentrel {

// --- the record -------------------------------------------------------------------------------

void cReplay::RegisterFields(int) {
  // Only these two numbers are fields; the four lists travel in Tail, after them.
  ClearFields();
  AddField(m_nSeed, "m_nSeed");
  AddField(m_bClear, "m_bClear");
}

namespace {

// A counted list of 16-bit values (count, then two bytes each).
void ShortList(RecordTail& io, const char* name, std::vector<int16_t>& list) {
  switch (io.GetMode()) {
    case RecordTail::Mode::Read: {
      RecordReader& in = *io.Reader();
      int32_t count = 0;
      // Two is the size of one element in bytes. On a failed count the list keeps its old
      // contents.
      if (!in.ReadCount(count, 2, name)) return;
      list.assign(static_cast<size_t>(count), 0);
      for (int16_t& v : list) {
        uint8_t b[2] = {};
        if (!in.ReadBytes(b, 2)) return;
        // Low byte first: 0x34, 0x12 gives 0x1234. Words with the top bit set become negative
        // here, and the cast back to uint16_t in ReplayCursor::Next restores them.
        v = static_cast<int16_t>(b[0] | (b[1] << 8));
      }
      return;
    }
    case RecordTail::Mode::Write: {
      RecordWriter& out = *io.Writer();
      out.WriteInt(static_cast<int32_t>(list.size()));
      for (int16_t v : list) {
        const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
        out.WriteBytes(b, 2);
      }
      return;
    }
    case RecordTail::Mode::Describe: {
      // The visitor is given 32-bit values, so the list is widened into a temporary; a word of
      // 0xFFFF is shown as -1.
      std::vector<int32_t> wide(list.begin(), list.end());
      io.Visitor()->IntList(name, wide);
      return;
    }
  }
}

}  // namespace

// The order of these four calls is the file layout, for reading and writing alike: both value
// lists come before both run lists.
void cReplay::Tail(RecordTail& io) {
  ShortList(io, "word1", m_vWord1);
  ShortList(io, "word2", m_vWord2);
  io.IntList("runs1", m_vRun1);
  io.IntList("runs2", m_vRun2);
}

void cReplay::RecordFrame(uint16_t word1, uint16_t word2) {
  auto add = [](std::vector<int16_t>& values, std::vector<int32_t>& runs, uint16_t word) {
    const int16_t v = static_cast<int16_t>(word);
    // The length test makes sure that runs.back() belongs to values.back() before it is extended.
    // The words 5, 5, 7 give the values {5, 7} and the runs {2, 1}.
    if (!values.empty() && values.back() == v && runs.size() == values.size()) {
      ++runs.back();
    } else {
      values.push_back(v);
      // Brings the run list to one short of the value list, so that the 1 pushed next lands at the
      // new value's index.
      runs.resize(values.size() - 1);
      runs.push_back(1);
    }
  };
  add(m_vWord1, m_vRun1, word1);
  add(m_vWord2, m_vRun2, word2);
}

void cReplay::Clear() {
  m_nSeed = m_bClear = 0;
  m_vWord1.clear();
  m_vWord2.clear();
  m_vRun1.clear();
  m_vRun2.clear();
}

// Summed in 64 bits because the 32-bit runs could together exceed their own type. Word 1 is
// enough: RecordFrame adds one frame to both words, so their sums agree in a recording.
long long cReplay::Frames() const {
  long long n = 0;
  for (int32_t r : m_vRun1) n += r;
  return n;
}

bool ReplayCursor::Next(const cReplay& r, uint16_t& word1, uint16_t& word2) {
  // A value without its run (a damaged file) ends the replay like an exhausted list.
  const size_t n1 = std::min(r.m_vWord1.size(), r.m_vRun1.size());
  const size_t n2 = std::min(r.m_vWord2.size(), r.m_vRun2.size());
  // Both lists are tested before either word is written, so a failed call changes neither the
  // words nor the cursor.
  if (a >= n1 || b >= n2) return false;
  word1 = static_cast<uint16_t>(r.m_vWord1[a]);
  // The frame is counted before the comparison: a run of 2 gives its value with fa going to 1,
  // then again with fa reaching 2, which moves on to the next value. The two words advance
  // separately because their runs change at different frames.
  if (++fa >= r.m_vRun1[a]) {
    fa = 0;
    ++a;
  }
  word2 = static_cast<uint16_t>(r.m_vWord2[b]);
  if (++fb >= r.m_vRun2[b]) {
    fb = 0;
    ++b;
  }
  ++frames;
  return true;
}

// --- the state hash ------------------------------------------------------------------------------

uint64_t ReplayStateHash(const cStagePlay& play, const cPlayState& state) {
  DumpHeader h;  // nothing of the scene or the program: only the attempt and the game
  h.playState = &state;
  const std::string text = StateDumpJson(play, h);
  // Every stored field of the game in progress, not only those the dump shows.
  cPlayState copy = state;
  // The copy is saved into memory, so Save never works on the running game's own state.
  RecordWriter out;
  copy.Save(out);
  uint64_t hash = 1469598103934665603ull;
  // Each step depends on the hash so far, so the order of the bytes counts, and so does the order
  // of the two mix calls below. Changing either makes hashes in existing files incomparable.
  auto mix = [&hash](const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      hash ^= p[i];
      hash *= 1099511628211ull;
    }
  };
  mix(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  mix(out.Bytes().data(), out.Bytes().size());
  return hash;
}

// --- the file ---------------------------------------------------------------------------------------

namespace {

constexpr uint8_t kCheckpointMagic[4] = {'Z', 'R', 'H', '1'};

void WriteLe64(RecordWriter& out, uint64_t v) {
  uint8_t b[8];
  // Shifting, rather than copying memory, puts the lowest byte first whatever the machine's byte
  // order; the loader rebuilds the value with the same shifts.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
  out.WriteBytes(b, 8);
}

}  // namespace

std::vector<uint8_t> ReplayFileBytes(cStage& stage, cReplay& replay, cPlayState& state,
                                     const std::vector<ReplayCheckpoint>& checkpoints) {
  RecordWriter out;
  out.WriteInt(kFormatVersion);
  stage.Save(out);
  replay.Save(out);
  state.Save(out);
  // Without checkpoints nothing is added, not even a zero count, and the file ends with the play
  // state.
  if (!checkpoints.empty()) {
    out.WriteBytes(kCheckpointMagic, 4);
    out.WriteInt(kReplayHashLayout);
    out.WriteInt(static_cast<int32_t>(checkpoints.size()));
    for (const ReplayCheckpoint& c : checkpoints) {
      out.WriteInt(c.frame);
      WriteLe64(out, c.hash);
    }
  }
  return out.Bytes();
}

bool WriteReplay(const std::string& path, cStage& stage, cReplay& replay, cPlayState& state,
                 const std::vector<ReplayCheckpoint>& checkpoints) {
  if (g_bFatalError || path.empty()) return false;
  const std::vector<uint8_t> bytes = ReplayFileBytes(stage, replay, state, checkpoints);
  // The folders on the way (user_data and rpl4 may not exist yet).
  for (size_t at = path.find_first_of("\\/", 1); at != std::string::npos; at = path.find_first_of("\\/", at + 1))
    if (!IsFolder(path.substr(0, at))) CreateFolder(path.substr(0, at));
  if (!WriteFileAtomic(path, bytes.data(), bytes.size())) return false;
  // A written replay is read-only: it is never changed afterwards.
  ::chmod(NativePath(path).c_str(), S_IRUSR | S_IRGRP | S_IROTH);
  return true;
}

// Reads the parts in the order ReplayFileBytes writes them and stops at the first bad one. It
// never returns Unreadable, which comes from LoadReplay when the file cannot be opened.
ReplayLoad LoadReplayBytes(ReplayFile& out, std::vector<uint8_t> bytes, const std::string& name,
                           const cCommonPalette& common, size_t bgmCount, std::string* error) {
  auto fail = [&](ReplayLoad result, const std::string& why) {
    if (error) *error = name + ": " + why;
    return result;
  };
  LoadStatus status;
  auto in = OpenBytesForRead(std::move(bytes), name, &status);
  if (!in) {
    if (status.TooNew()) return fail(ReplayLoad::TooNew, "written by a newer program (format " +
                                                            std::to_string(status.version) + ")");
    return fail(ReplayLoad::Damaged, "too short for a version header");
  }
  // Everything is loaded into this local and moved to out at the very end, so a failed load leaves
  // the caller's replay as it was.
  ReplayFile loaded;
  loaded.version = in->Version();
  if (!loaded.stage.Load(*in)) return fail(ReplayLoad::Damaged, "the stage: " + in->Error());
  // Files of older formats are not checked for the marker.
  if (loaded.version >= 173 && loaded.stage.m_nEndMarker != kStageEndMarker)
    return fail(ReplayLoad::Damaged, "the stage's end marker is missing");
  if (!loaded.stage.GeometryValid()) return fail(ReplayLoad::Damaged, "the stage has an impossible map size");
  if (loaded.stage.FindHero() < 0) return fail(ReplayLoad::Damaged, "the stage has no hero");
  if (!loaded.replay.Load(*in)) return fail(ReplayLoad::Damaged, "the replay record: " + in->Error());
  const cReplay& r = loaded.replay;
  // Playback pairs each value with the run at the same index, so the lengths must match for each
  // word.
  if (r.m_vWord1.size() != r.m_vRun1.size() || r.m_vWord2.size() != r.m_vRun2.size())
    return fail(ReplayLoad::Damaged, "the replay's value and run lists differ in length");
  // ReplayCursor::Next hands out a value at least once, even for a run of 0, so such a run would
  // shift all later input against the frame count.
  for (const auto* runs : {&r.m_vRun1, &r.m_vRun2})
    for (int32_t n : *runs)
      if (n <= 0) return fail(ReplayLoad::Damaged, "the replay has a run of " + std::to_string(n) + " frames");
  // For older files hasPlayState stays false and playState keeps its defaults, so test the flag
  // before using it.
  if (loaded.version >= kReplayPlayStateVersion) {
    if (!loaded.playState.Load(*in)) return fail(ReplayLoad::Damaged, "the play state: " + in->Error());
    loaded.hasPlayState = true;
  }
  // The checkpoints, when the file has them; other trailing bytes are not ours and are left.
  uint8_t magic[4] = {};
  // The length is tested first, so that a tail of fewer than four bytes is ignored instead of
  // counting as a failed read.
  if (in->Remaining() >= 4 && in->ReadBytes(magic, 4) && std::equal(magic, magic + 4, kCheckpointMagic)) {
    int32_t count = 0;
    // The layout number is only passed on; a file with a different one still loads.
    in->ReadInt(loaded.hashLayout);
    // One checkpoint takes 12 bytes: 4 for the frame and 8 for the hash.
    if (!in->ReadCount(count, 12, "checkpoints")) return fail(ReplayLoad::Damaged, "the checkpoints: " + in->Error());
    loaded.checkpoints.resize(static_cast<size_t>(count));
    for (ReplayCheckpoint& c : loaded.checkpoints) {
      uint8_t b[8] = {};
      in->ReadInt(c.frame);
      in->ReadBytes(b, 8);
      // Works by OR-ing into the hash, which relies on the freshly resized entries starting at 0.
      for (int i = 0; i < 8; ++i) c.hash |= static_cast<uint64_t>(b[i]) << (8 * i);
    }
    // The reads in the loop are not checked one by one; a failure in them is caught here.
    if (in->Failed()) return fail(ReplayLoad::Damaged, "the checkpoints: " + in->Error());
  }
  loaded.stage.Normalize(common, bgmCount);
  loaded.stage.m_szPath = name;
  out = std::move(loaded);
  return ReplayLoad::Ok;
}

ReplayLoad LoadReplay(ReplayFile& out, const std::string& path, const cCommonPalette& common, size_t bgmCount,
                      std::string* error) {
  std::vector<unsigned char> bytes;
  if (path.empty() || !ReadWholeFile(path, bytes)) {
    if (error) *error = (path.empty() ? std::string("err") : path) + ": cannot be opened";
    return ReplayLoad::Unreadable;
  }
  return LoadReplayBytes(out, std::move(bytes), path, common, bgmCount, error);
}

std::string ReplayLoadMessage(ReplayLoad result, const std::string& path) {
  switch (result) {
    case ReplayLoad::Ok: return {};
    case ReplayLoad::TooNew: return LoadFailureMessageUtf8(path, true);
    case ReplayLoad::Unreadable: return LoadFailureMessageUtf8(path, false);
    case ReplayLoad::Damaged:
      return LoadFailureMessageUtf8(path, false) + "\n(the replay file is damaged)";
  }
  return {};
}

// --- the file name -----------------------------------------------------------------------------

std::string MakeReplayName(const ReplayNameParts& p, const std::function<bool(const std::string&)>& exists) {
  if (p.stagePath.empty()) return {};
  std::string base;
  if (p.nameAfterFile) {
    const size_t slash = p.stagePath.find_last_of("\\/");
    base = slash == std::string::npos ? p.stagePath : p.stagePath.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
  } else {
    base = p.stageName;
  }
  if (p.variation) {
    // The suffix goes before a closing dot: with variable 5 and value 2, "c03." becomes
    // "c03_c005_2.".
    const bool dot = !base.empty() && base.back() == '.';
    if (dot) base.pop_back();
    base += Format("_c%03d_%d", p.variationVar, p.variationValue);
    if (dot) base += '.';
  }
  const SaveTime& t = p.time;
  std::string name = Format("%04d_%02d%02d_%02d%02d%02d_", t.year, t.month, t.day, t.hour, t.minute, t.second) + base;
  name += p.clear ? "_CLEAR_." : ".";
  name += kReplayExtension;
  const std::string path = std::string(kReplayFolder) + name;
  if (!exists || !exists(path)) return path;
  // A name that is taken gets a number; an existing replay is never replaced, so the
  // numbers go on past 999 until a free one is found.
  std::string numbered;
  for (int n = 2;; ++n) {
    if (!MakeNumberedName(numbered, path, n)) return path;
    if (!exists(numbered)) return numbered;
  }
}

// --- the replay list -----------------------------------------------------------------------------

void SortReplayList(std::vector<ReplayListEntry>& list, int sort) {
  auto byName = [](const ReplayListEntry& a, const ReplayListEntry& b) { return a.name < b.name; };
  auto byTime = [](const ReplayListEntry& a, const ReplayListEntry& b) {
    // The name breaks ties, so files written in the same second keep a fixed order.
    return a.modified != b.modified ? a.modified < b.modified : a.name < b.name;
  };
  if (sort == kSortNameUp || sort == kSortNameDown) std::stable_sort(list.begin(), list.end(), byName);
  else std::stable_sort(list.begin(), list.end(), byTime);
  // Reversing the ascending result also reverses the ties: in kSortTimeDown, files of equal time
  // run from the last name to the first.
  if (sort == kSortNameDown || sort == kSortTimeDown) std::reverse(list.begin(), list.end());
}

std::vector<ReplayListEntry> ListReplayFiles(int sort) {
  std::vector<std::string> paths;
  ListFiles(paths, kReplayFolder, kReplayExtension);
  std::vector<ReplayListEntry> list;
  for (const std::string& p : paths) {
    ReplayListEntry e;
    e.path = p;
    e.name = StripFolder(p);
    FileTimes t;
    // A file whose times cannot be read stays in the list with time 0.
    if (GetFileTimes(p, t)) e.modified = t.written;
    list.push_back(std::move(e));
  }
  SortReplayList(list, sort);
  return list;
}

int PlaybackStep(bool explicitStep, int step, int playbackOrder) {
  if (explicitStep) return step;
  // A step of 0 makes NextReplayIndex return the same index without asking whether the file
  // exists.
  return playbackOrder == 2 ? 0 : 1;
}

int NextReplayIndex(const std::vector<ReplayListEntry>& list, int index, int step,
                    const std::function<bool(const std::string&)>& exists) {
  const int n = static_cast<int>(list.size());
  if (n == 0 || step == 0) return index;
  int at = index;
  // With a step of +1 or -1, n tries visit every entry once and the starting one last, so a lone
  // surviving replay follows itself.
  for (int tries = 0; tries < n; ++tries) {
    at += step;
    if (at >= n) at = 0;
    else if (at < 0) at = n - 1;
    if (exists(list[static_cast<size_t>(at)].path)) return at;
  }
  return -1;
}

int MessageProgressFrames(int v, int frameRate) {
  if (v < 0 || v >= 21) return -1;
  if (v == 0) return std::max(0, frameRate / 10);
  // The division drops the half second: at 60 frames per second, v = 3 gives 1 * 60 = 60 frames
  // and v = 20 gives 600.
  return (v / 2) * frameRate;  // the whole part of v x 0.5 seconds
}

void cReplayListData::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nSort, "sort");
  AddField(m_nCursor, "cursor");
  AddField(m_nFirstRow, "firstRow");
  AddText(m_szLastName, "lastName");
}

bool LoadReplayListData(const std::string& path, cReplayListData& memory) {
  cReplayListData loaded;
  if (!loaded.LoadFromFile(path)) return false;
  if (loaded.m_nSort < 0 || loaded.m_nSort >= kReplaySortModes) loaded.m_nSort = kSortTimeDown;
  // Only the lower end is corrected, since the length of the list is not known here.
  loaded.m_nCursor = std::max(0, loaded.m_nCursor);
  loaded.m_nFirstRow = std::max(0, loaded.m_nFirstRow);
  memory = loaded;
  return true;
}

bool SaveReplayListData(const std::string& path, cReplayListData& memory) {
  if (g_bFatalError) return false;
  if (memory.SaveToFile(path)) return true;
  ReportSaveFailure(path);
  return false;
}

}  // namespace zentrel
