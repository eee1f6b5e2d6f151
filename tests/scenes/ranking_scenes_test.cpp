// The pieces of the challenge list and the name entry that need no pictures: which entries
// are listed as they open, the entries' stage names, and how typed text becomes a name.
#include <gtest/gtest.h>

#include "data/sysdata.h"
#include "platform/cp932.h"
#include "play/play_state.h"
#include "scenes/challenge_scene.h"
#include "scenes/name_entry.h"

namespace zentrel {
namespace {

TEST(ChallengeList, EntriesOpenOneByOneUnlessAllAreOpen) {
  struct Case {
    const char* what;
    std::vector<int32_t> switches;  // system data tail list 4
    int entries;                    // entry 23
    int opened;
    int listed;
  };
  const Case cases[] = {
      {"all open by default", {}, 5, 1, 5},
      {"all open switch on", {1}, 5, 1, 5},
      {"nothing cleared: one row", {0}, 5, 1, 1},
      {"after a reset the count may read 0: still one row", {0}, 5, 0, 1},
      {"two cleared: three rows", {0}, 5, 3, 3},
      {"never more than the entries", {0}, 5, 9, 5},
      {"entry 23 unset: forty entries", {1}, 0, 1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cSystemData sys;
    sys.m_lstInts4 = c.switches;
    sys.SetEntry(kSysChallengeEntries, c.entries);
    cPlayState ps;
    ps.m_nOpenedChallenges = c.opened;
    EXPECT_EQ(ChallengeListLength(sys, ps), c.listed);
  }
  EXPECT_EQ(ChallengeStageName(7), "data\\stg4\\c07-1.stg4");
  EXPECT_EQ(ChallengeStageName(12), "data\\stg4\\c12-1.stg4");
}

TEST(NameEntry, TypedTextBecomesANameOfAtMostThreeCharacters) {
  struct Case {
    const char* what;
    std::string start;  // CP932
    std::string typed;  // UTF-8
    std::string want;   // UTF-8
    int taken;
  };
  const Case cases[] = {
      {"plain letters", "", "Bob", "Bob", 3},
      {"the fourth is left out", "", "Alice", "Ali", 3},
      {"added to what is there", "A", "lx", "Alx", 2},
      {"a full name takes nothing", "abc", "d", "abc", 0},
      {"double-byte characters count one each", "", "あいうえ", "あいう", 3},
      {"control characters are left out", "", "a\tb\x7f", "ab", 2},
      {"characters CP932 lacks are left out", "", "a\xF0\x9F\x98\x80z", "az", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = c.start;
    EXPECT_EQ(AppendTypedText(name, c.typed, kNameEntryMaxChars), c.taken);
    EXPECT_EQ(Cp932ToUtf8(name), c.want);
  }
  std::string name = Utf8ToCp932("aあ");
  RemoveLastChar(name);
  EXPECT_EQ(name, "a");
  RemoveLastChar(name);
  EXPECT_EQ(name, "");
  RemoveLastChar(name);  // nothing left: nothing happens
  EXPECT_EQ(name, "");
}

}  // namespace
}  // namespace zentrel
