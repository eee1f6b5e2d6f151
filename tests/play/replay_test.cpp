// Replay files: the record's run-length lists and their playback, the byte layout written
// out from the layout table, the loader's refusals, the file names and the read-only write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "../stage/bytes.h"
#include "platform/files.h"
#include "platform/log.h"
#include "play/replay.h"
#include "play_fixture.h"
#include "support/temp_dir.h"

namespace zentrel::playtest {
namespace {

using zentrel::testing::Bytes;

// The words a replay gives back, frame by frame, until it ends.
std::vector<std::pair<uint16_t, uint16_t>> PlayAll(const cReplay& r) {
  // A fresh cursor starts at the first frame. Next fills both words and returns false at the end,
  // so the loop length is the replay's length in frames.
  std::vector<std::pair<uint16_t, uint16_t>> out;
  ReplayCursor c;
  uint16_t a = 0, b = 0;
  while (c.Next(r, a, b)) out.emplace_back(a, b);
  // The loop must have stopped because a list ran out. Exhausted also has to hold when only one of
  // the two lists is used up, as the uneven replay below relies on.
  EXPECT_TRUE(c.Exhausted(r));
  return out;
}

TEST(Replay, EachWordIsRunLengthCompressedOnItsOwnAndPlaysBackFrameByFrame) {
  cReplay r;
  // A frame equal to the one before it lengthens the current run instead of adding a value, so 100
  // frames leave one value and one run per word.
  for (int i = 0; i < 100; ++i) r.RecordFrame(2, 0);  // the same input every frame
  EXPECT_EQ(r.m_vWord1, (std::vector<int16_t>{2}));
  EXPECT_EQ(r.m_vRun1, (std::vector<int32_t>{100}));
  EXPECT_EQ(r.m_vWord2, (std::vector<int16_t>{0}));
  EXPECT_EQ(r.m_vRun2, (std::vector<int32_t>{100}));

  cReplay mixed;
  // Word 1 reads 1,1,1,2,2,0xFFFF, giving runs of 3, 2 and 1. Word 2 reads 0,1,1,1,0x8000,0x8000,
  // giving runs of 1, 3 and 2. A change in one word must not split the other's run, and each
  // word's runs add up to the same 6 frames.
  const std::vector<std::pair<uint16_t, uint16_t>> frames = {{1, 0}, {1, 1}, {1, 1}, {2, 1}, {2, 0x8000}, {0xFFFF, 0x8000}};
  for (auto [a, b] : frames) mixed.RecordFrame(a, b);
  // The lists hold signed 16-bit values, so 0xFFFF is stored as -1. Playback has to hand it back
  // as the unsigned word, which the comparison with the original frames checks.
  EXPECT_EQ(mixed.m_vWord1, (std::vector<int16_t>{1, 2, -1}));
  EXPECT_EQ(mixed.m_vRun1, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(mixed.m_vWord2, (std::vector<int16_t>{0, 1, static_cast<int16_t>(0x8000)}));
  EXPECT_EQ(mixed.m_vRun2, (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(mixed.Frames(), 6);
  EXPECT_EQ(PlayAll(mixed), frames);
}

TEST(Replay, PlaybackEndsWhenEitherListIsExhausted) {
  cReplay r;
  // Word 1 covers 10 frames and word 2 only 2 + 1 = 3, so playback stops after 3. With word 2
  // stretched to 20 + 20 = 40 frames, word 1 becomes the shorter and the limit is 10.
  r.m_vWord1 = {5};
  r.m_vRun1 = {10};
  r.m_vWord2 = {1, 2};
  r.m_vRun2 = {2, 1};  // three frames of word 2 only
  EXPECT_EQ(PlayAll(r).size(), 3u);
  r.m_vRun2 = {20, 20};
  EXPECT_EQ(PlayAll(r).size(), 10u);
}

// A small stage and play state to fill the file around the replay record.
struct Fixture {
  StageBuilder b{20, 10};
  cPlayState state;
  cReplay replay;
  Fixture() {
    b.Floor().Hero(2, 8);
    replay.m_nSeed = 0x12345678;
    replay.m_bClear = 1;
    // Word 1 stays 2 for both frames (one value, run 2) while word 2 goes from 0 to 1 (two values,
    // runs 1 and 1). The lists thus differ in length, and the byte layout test would notice the
    // two words being swapped.
    replay.RecordFrame(2, 0);
    replay.RecordFrame(2, 1);
    state.m_nLives = 3;
  }
  // The bytes are built anew on each call, so a test can alter the replay or the state and call
  // this again to get a file with the change in it. Without checkpoints the file ends after the
  // play state.
  std::vector<uint8_t> File(const std::vector<ReplayCheckpoint>& checkpoints = {}) {
    cStage stage = b.Stage();
    return ReplayFileBytes(stage, replay, state, checkpoints);
  }
  // The stage and play-state bodies as their own writers lay them out.
  std::vector<uint8_t> StageBody() {
    cStage stage = b.Stage();
    RecordWriter w;
    stage.Save(w);
    return w.Bytes();
  }
  std::vector<uint8_t> StateBody() {
    cPlayState s = state;
    RecordWriter w;
    s.Save(w);
    return w.Bytes();
  }
};

TEST(ReplayFile, BytesFollowTheLayoutTable) {
  Fixture f;
  Bytes record;
  // Each list is a 32-bit count followed by its elements, 16 bits for a value and 32 bits for a
  // run. Both value lists come before both run lists, so a word's values and runs are not
  // adjacent.
  record.i32(2).i32(0x12345678).i32(1)  // two fields: seed, clear flag
      .i32(0)                           // no texts
      .i32(1).i16(2)                    // word-1 values
      .i32(2).i16(0).i16(1)             // word-2 values
      .i32(1).i32(2)                    // word-1 runs
      .i32(2).i32(1).i32(1);            // word-2 runs
  Bytes file;
  // The format number leads, then stage, replay record and play state follow directly, with no
  // sizes or separators between them. A reader can find the record only by reading the stage
  // through to its end.
  file.i32(960).raw(f.StageBody()).raw(record).raw(f.StateBody());
  EXPECT_EQ(f.File(), file.vec());
  // The stage body ends with its end marker.
  const std::vector<uint8_t> stage = f.StageBody();
  Bytes marker;
  marker.i32(kStageEndMarker);
  EXPECT_TRUE(std::equal(marker.vec().begin(), marker.vec().end(), stage.end() - 4));

  // The checkpoints follow as a chunk of their own.
  Bytes chunk;
  // A checkpoint takes 12 bytes: the frame, then the 64-bit hash with its low half first. So
  // 0x0123456789ABCDEF is written as 0x89ABCDEF, 0x01234567, and the hash 7 as 7, 0.
  chunk.raw(std::vector<uint8_t>{'Z', 'R', 'H', '1'}).i32(kReplayHashLayout).i32(2).i32(60).i32(0x89ABCDEF).i32(0x01234567).i32(120).i32(7).i32(0);
  file.raw(chunk);
  EXPECT_EQ(f.File({{60, 0x0123456789ABCDEFull}, {120, 7}}), file.vec());
}

TEST(ReplayFile, ReadsBackWhatWasWritten) {
  Fixture f;
  // A hash with all 64 bits set would come back changed if either half were lost or sign-extended
  // wrongly.
  const std::vector<ReplayCheckpoint> checkpoints = {{60, 1}, {120, ~0ull}};
  ReplayFile out;
  std::string error;
  ASSERT_EQ(LoadReplayBytes(out, f.File(checkpoints), "r", cCommonPalette{}, 0, &error), ReplayLoad::Ok) << error;
  EXPECT_EQ(out.version, 960);
  EXPECT_EQ(out.replay.m_nSeed, 0x12345678);
  EXPECT_EQ(out.replay.m_bClear, 1);
  EXPECT_EQ(out.replay.m_vWord2, f.replay.m_vWord2);
  EXPECT_EQ(out.replay.m_vRun1, f.replay.m_vRun1);
  EXPECT_TRUE(out.hasPlayState);
  EXPECT_EQ(out.playState.m_nLives, 3);
  EXPECT_EQ(out.checkpoints, checkpoints);
  EXPECT_EQ(out.hashLayout, kReplayHashLayout);
  EXPECT_EQ(out.stage.m_nWidth, f.b.Stage().m_nWidth);
  EXPECT_GE(out.stage.FindHero(), 0);
}

TEST(ReplayFile, DamagedTruncatedAndTooNewFilesAreRefused) {
  Fixture f;
  const std::vector<uint8_t> good = f.File({{60, 5}});
  // Each load starts from an empty ReplayFile, so nothing left by one attempt can affect the next.
  auto load = [](std::vector<uint8_t> bytes, std::string* error = nullptr) {
    ReplayFile out;
    return LoadReplayBytes(out, std::move(bytes), "r", cCommonPalette{}, 0, error);
  };
  // Cut anywhere before the end of the play state: refused, never a crash.
  const size_t stateEnd = good.size() - 4 - 4 - 4 - 12;  // magic, layout, count, one checkpoint
  // Each length is tried within 64 bytes of either end and each seventh in between, which keeps
  // the loop short. The length stateEnd itself is left out because that is a complete file, as
  // checked below.
  for (size_t n = 0; n < stateEnd; n += (n < 64 || n > stateEnd - 64) ? 1 : 7)
    EXPECT_NE(load({good.begin(), good.begin() + static_cast<long>(n)}), ReplayLoad::Ok) << "cut at " << n;
  // A cut inside the checkpoints is damage too; a file without them is fine.
  EXPECT_EQ(load({good.begin(), good.end() - 1}), ReplayLoad::Damaged);
  // Ending exactly after the play state means there is no checkpoint chunk, which is allowed. Once
  // the chunk has begun it must be complete.
  EXPECT_EQ(load({good.begin(), good.begin() + static_cast<long>(stateEnd)}), ReplayLoad::Ok);

  // A case either patches the finished bytes in place or alters the fixture and writes the file
  // again. A rewritten file has no checkpoints, so its refusal must come from the replay record.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&, Fixture&)> change;
    ReplayLoad result;
    const char* reason;
  };
  // 960 is 0x03C0 and its low byte comes first, so setting byte 0 to 0xC1 makes the format 961,
  // one above the current one.
  const std::vector<Case> cases = {
      {"a newer format", [](std::vector<uint8_t>& b, Fixture&) { b[0] = 0xC1; }, ReplayLoad::TooNew, "newer program"},
      {"a run of 0 frames", [](std::vector<uint8_t>& b, Fixture& x) {
         x.replay.m_vRun2[1] = 0;
         b = x.File();
       }, ReplayLoad::Damaged, "run of 0"},
      {"lists of different lengths", [](std::vector<uint8_t>& b, Fixture& x) {
         // Word 1 now has one value but two runs, 2 and 3.
         x.replay.m_vRun1.push_back(3);
         b = x.File();
       }, ReplayLoad::Damaged, "differ in length"},
      {"a stage without its end marker", [](std::vector<uint8_t>& b, Fixture& x) {
         // The 4 bytes of the format number precede the stage body, and the marker is the body's
         // last 4 bytes, so this is the marker's first byte.
         const size_t at = 4 + x.StageBody().size() - 4;
         b[at] ^= 0xFF;
       }, ReplayLoad::Damaged, "end marker"},
      {"an absurd checkpoint count", [](std::vector<uint8_t>& b, Fixture&) {
         // The last 12 bytes are the single checkpoint, so the 13th from the end is the high byte
         // of the count. The count turns from 1 into 0x7F000001, far more than the file can hold.
         b[b.size() - 13] = 0x7F;
       }, ReplayLoad::Damaged, "checkpoints"},
  };
  for (const Case& c : cases) {
    // The cases change the fixture as well as the bytes, so each needs its own.
    Fixture x;
    std::vector<uint8_t> bytes = x.File({{60, 5}});
    c.change(bytes, x);
    std::string error;
    EXPECT_EQ(load(bytes, &error), c.result) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // The player's messages.
  EXPECT_NE(ReplayLoadMessage(ReplayLoad::TooNew, "a.rpl4_960").find("上位のバージョン"), std::string::npos);
  EXPECT_NE(ReplayLoadMessage(ReplayLoad::Damaged, "a.rpl4_960").find("damaged"), std::string::npos);
}

TEST(ReplayFile, AFileBeforeFormat173HasNoPlayState) {
  Fixture f;
  // Written in the layout of format 172 by hand: version, stage, replay record, nothing more.
  cStage stage = f.b.Stage();
  // The writer is given the format as well as the file's first number, so that the bodies are laid
  // out to match what the loader will read there.
  RecordWriter w(172);
  w.WriteInt(172);
  stage.Save(w);
  f.replay.Save(w);
  ReplayFile out;
  std::string error;
  ASSERT_EQ(LoadReplayBytes(out, w.Bytes(), "old", cCommonPalette{}, 0, &error), ReplayLoad::Ok) << error;
  EXPECT_FALSE(out.hasPlayState);
  EXPECT_EQ(out.replay.m_vWord1, f.replay.m_vWord1);
}

TEST(ReplayName, IsMadeOfTimeBaseVariationAndClear) {
  SaveTime t;
  t.year = 2019;
  t.month = 1;
  t.day = 2;
  t.hour = 3;
  t.minute = 4;
  t.second = 5;
  struct Case {
    bool afterFile, variation, clear;
    const char* expected;
  };
  // Story, challenge and free play differ only in whether a variation is played.
  const Case cases[] = {
      {false, false, false, "user_data\\rpl4\\2019_0102_030405_Stage Name.rpl4_960"},
      {false, false, true, "user_data\\rpl4\\2019_0102_030405_Stage Name_CLEAR_.rpl4_960"},
      {true, false, false, "user_data\\rpl4\\2019_0102_030405_Stage1.rpl4_960"},
      {true, false, true, "user_data\\rpl4\\2019_0102_030405_Stage1_CLEAR_.rpl4_960"},
      {true, true, false, "user_data\\rpl4\\2019_0102_030405_Stage1_c001_999999.rpl4_960"},
      {true, true, true, "user_data\\rpl4\\2019_0102_030405_Stage1_c001_999999_CLEAR_.rpl4_960"},
      {false, true, true, "user_data\\rpl4\\2019_0102_030405_Stage Name_c001_999999_CLEAR_.rpl4_960"},
  };
  for (const Case& c : cases) {
    // With no lookup function given, a name is returned without asking whether it is taken. The
    // variable number is padded to three digits, while the value is written as it is.
    ReplayNameParts p;
    p.stagePath = "data\\stg4\\Stage1.stg4_960";
    p.stageName = "Stage Name";
    p.nameAfterFile = c.afterFile;
    p.variation = c.variation;
    p.variationVar = 1;
    p.variationValue = 999999;
    p.clear = c.clear;
    p.time = t;
    EXPECT_EQ(MakeReplayName(p, nullptr), c.expected);
  }
  // A name ending in "." keeps it at the end after the variation.
  ReplayNameParts p;
  p.stagePath = "x";
  p.stageName = "Dot.";
  p.variation = true;
  p.variationVar = 12;
  p.variationValue = -3;
  p.time = t;
  // The final dot is taken off "Dot.", the variation is added, and the dot is put back: "Dot" +
  // "_c012_-3" + "." and then the extension, hence the two dots in a row.
  EXPECT_EQ(MakeReplayName(p, nullptr), "user_data\\rpl4\\2019_0102_030405_Dot_c012_-3..rpl4_960");
  // An empty stage path gives an empty name even though the stage name is still set.
  p.stagePath.clear();
  EXPECT_EQ(MakeReplayName(p, nullptr), "");
}

TEST(ReplayName, ATakenNameGetsANumberAndNoReplayIsEverReplaced) {
  ReplayNameParts p;
  p.stagePath = "s";
  p.stageName = "S";
  std::set<std::string> taken;
  // The set is captured by reference, so names inserted later count as taken in the following
  // calls.
  auto exists = [&taken](const std::string& path) { return taken.count(path) != 0; };
  const std::string first = MakeReplayName(p, exists);
  taken.insert(first);
  const std::string second = MakeReplayName(p, exists);
  EXPECT_EQ(second, "user_data\\rpl4\\0000_0000_000000_S (2).rpl4_960");
  // Numbering starts at 2, the plain name being the first. With 2 to 999 taken as well, the search
  // must go on to 1000 rather than give up or reuse a name.
  for (int n = 2; n <= 999; ++n) taken.insert(Format("user_data\\rpl4\\0000_0000_000000_S (%d).rpl4_960", n));
  EXPECT_EQ(MakeReplayName(p, exists), "user_data\\rpl4\\0000_0000_000000_S (1000).rpl4_960");
}

TEST(ReplayFile, IsWrittenReadOnlyAndNothingIsWrittenAfterAFatalError) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  Fixture f;
  cStage stage = f.b.Stage();
  const std::string path = "user_data\\rpl4\\a.rpl4_960";
  // The path is relative and uses backslashes, yet the file must turn up under the temporary
  // folder in ordinary nested directories, which the test does not create itself.
  ASSERT_TRUE(WriteReplay(path, stage, f.replay, f.state, {}));
  const fs::path native = dir.path() / "user_data" / "rpl4" / "a.rpl4_960";
  struct stat st {};
  ASSERT_EQ(::stat(native.c_str(), &st), 0);
  // 0222 covers the write bits of owner, group and others, and none may be set.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(fs::file_size(native), f.File().size());
  // The flag is global and is raised only after the successful write, so the same stage, replay
  // and state now fail because of it alone.
  g_bFatalError = 1;
  EXPECT_FALSE(WriteReplay("user_data\\rpl4\\b.rpl4_960", stage, f.replay, f.state, {}));
  EXPECT_FALSE(fs::exists(dir.path() / "user_data" / "rpl4" / "b.rpl4_960"));
  TakeFatalError();
}

}  // namespace
}  // namespace zentrel::playtest

namespace zentrel::playtest {
namespace {

// --- the replay list ---------------------------------------------------------------------------------

std::vector<ReplayListEntry> Entries(std::initializer_list<std::pair<const char*, int64_t>> named) {
  std::vector<ReplayListEntry> list;
  for (const auto& [name, time] : named) list.push_back({std::string("user_data\\rpl4\\") + name, name, time});
  return list;
}
std::vector<std::string> Names(const std::vector<ReplayListEntry>& list) {
  std::vector<std::string> names;
  for (const ReplayListEntry& e : list) names.push_back(e.name);
  return names;
}

TEST(ReplayList, SortsByNameOrTimeBothWays) {
  // "a" and "c" share the time 200. Upwards they come as a, c and downwards as c, a, so the
  // downward order is the exact reverse of the upward one, ties included.
  const auto list = Entries({{"b", 300}, {"a", 200}, {"d", 100}, {"c", 200}});
  struct Case {
    int sort;
    std::vector<std::string> names;
  } cases[] = {
      {kSortNameUp, {"a", "b", "c", "d"}},
      {kSortNameDown, {"d", "c", "b", "a"}},
      {kSortTimeUp, {"d", "a", "c", "b"}},  // equal times by name
      {kSortTimeDown, {"b", "c", "a", "d"}},
  };
  for (const Case& c : cases) {
    auto sorted = list;
    SortReplayList(sorted, c.sort);
    EXPECT_EQ(Names(sorted), c.names) << "sort " << c.sort;
  }
}

TEST(ReplayList, NextReplayStepsByThePlaybackOrderWrapsAndSkipsMissingFiles) {
  const auto list = Entries({{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}});
  std::set<std::string> gone;
  // Only the last character of the path is looked up, which works because the names in this list
  // are single letters.
  auto exists = [&gone](const std::string& p) { return !gone.count(p.substr(p.size() - 1)); };
  // The step: explicit from the pause menu, else +1 for orders 0 and 1, 0 (the same replay) for 2.
  EXPECT_EQ(PlaybackStep(false, 0, 0), 1);
  EXPECT_EQ(PlaybackStep(false, 0, 1), 1);
  EXPECT_EQ(PlaybackStep(false, 0, 2), 0);
  // An explicit step wins over the order: order 2 alone would give 0, but -1 is kept.
  EXPECT_EQ(PlaybackStep(true, -1, 2), -1);
  EXPECT_EQ(PlaybackStep(true, 1, 0), 1);
  struct Case {
    int from, step;
    std::set<std::string> missing;
    int to;
  } cases[] = {
      {0, 1, {}, 1},           {3, 1, {}, 0},  // past the end to the first
      {0, -1, {}, 3},                          // below the first to the last
      {1, 0, {}, 1},                           // order 2: the same replay
      {0, 1, {"b", "c"}, 3},                   // missing files are passed over
      {0, -1, {"d"}, 2},       {2, 1, {"d", "a", "b"}, 2},  // only itself is left
      {1, 1, {"a", "b", "c", "d"}, -1},        // nothing is left
  };
  for (const Case& c : cases) {
    // The lookup sees this set by reference. For {2, 1, {"d", "a", "b"}} the search tries 3, wraps
    // to 0, then 1, and comes back to 2, the entry it started from. If that is missing too, the
    // result is -1.
    gone = c.missing;
    EXPECT_EQ(NextReplayIndex(list, c.from, c.step, exists), c.to) << c.from << " step " << c.step;
  }
  EXPECT_EQ(NextReplayIndex({}, 5, 1, exists), 5) << "an empty list changes nothing";
}

TEST(ReplayList, MessagesAdvanceAfterTheWholeSecondsOfHalfTheValue) {
  struct Case {
    // At 60 frames a second, 3 gives 3 / 2 = 1 whole second, so 60 frames, the same as 2, and 1
    // gives none. The value 0 stands outside the rule with 6 frames, and the values above 20 yield
    // -1 instead of a count.
    int v, frames;
  } cases[] = {{0, 6}, {1, 0}, {2, 60}, {3, 60}, {4, 120}, {20, 600}, {21, -1}, {25, -1}};
  for (const Case& c : cases) EXPECT_EQ(MessageProgressFrames(c.v, 60), c.frames) << "value " << c.v;
  EXPECT_EQ(MessageProgressFrames(3, 30), 30);
}

TEST(ReplayListData, BytesFollowTheLayoutAndOutOfRangeValuesAreBroughtBack) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  std::filesystem::create_directories("user_data");  // start-up makes it
  cReplayListData memory;
  EXPECT_EQ(memory.m_nSort, kSortTimeDown) << "newest first until the player chooses";
  memory.m_nSort = 1;
  memory.m_nCursor = 7;
  memory.m_nFirstRow = 3;
  memory.m_szLastName = "x.rpl4_960";
  ASSERT_TRUE(SaveReplayListData("user_data\\Replay.dat", memory));
  Bytes file;
  // Sort mode, cursor and first row are stored in that order, with the name last.
  file.i32(960).i32(3).i32(1).i32(7).i32(3).i32(1).text("x.rpl4_960");
  std::vector<unsigned char> written;
  ASSERT_TRUE(ReadWholeFile("user_data\\Replay.dat", written));
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), file.vec());
  cReplayListData back;
  ASSERT_TRUE(LoadReplayListData("user_data\\Replay.dat", back));
  EXPECT_EQ(back.m_nSort, 1);
  EXPECT_EQ(back.m_nCursor, 7);
  EXPECT_EQ(back.m_nFirstRow, 3);
  EXPECT_EQ(back.m_szLastName, "x.rpl4_960");
  // A file from elsewhere with a sort mode that does not exist and negative rows.
  Bytes odd;
  odd.i32(960).i32(3).i32(9).i32(-4).i32(-1).i32(1).text("");
  ASSERT_TRUE(WriteFileAtomic("user_data\\Replay.dat", odd.vec().data(), odd.vec().size()));
  // The object still holds 1, 7 and 3 from the load before, so the defaults expected next must be
  // set by this load. Bad values do not make it fail: sort 9 becomes newest first and the negative
  // rows become 0.
  ASSERT_TRUE(LoadReplayListData("user_data\\Replay.dat", back));
  EXPECT_EQ(back.m_nSort, kSortTimeDown);
  EXPECT_EQ(back.m_nCursor, 0);
  EXPECT_EQ(back.m_nFirstRow, 0);
  // A missing file leaves the memory as it was.
  cReplayListData kept;
  kept.m_nCursor = 5;
  EXPECT_FALSE(LoadReplayListData("user_data\\none.dat", kept));
  EXPECT_EQ(kept.m_nCursor, 5);
}

}  // namespace
}  // namespace zentrel::playtest
