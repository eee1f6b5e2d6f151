/*
 * Describes the system data's records to the record layer version by version, supplies the
 * defaults of new data and answers lookups in the loaded values. LoadSystemData builds a
 * cSystemData, whose constructor fills two menus, the texts and the key table, empties those four
 * lists again, loads the file and copies the result out only on success. RegisterFields, Tail and
 * FixUp rely on the same version thresholds, so one that moves must move in all of them. The free
 * functions at the end only read the data and turn missing items into fixed answers.
 */
#include "data/sysdata.h"

#include <algorithm>

#include <array>

#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/log.h"

namespace zentrel {


namespace {

// First version storing each entry (index = entry number; 0 = stored by every version).
constexpr std::array<int, cSystemData::kEntries + 1> kEntryFrom = {
    0,                                                                 // (unused)
    0,   185, 0,   838, 0,   0,   205, 170, 113, 855,                  // 1-10
    184, 943, 933, 943, 157, 821, 932, 932, 0,   191,                  // 11-20
    191, 915, 0,   0,   167, 167, 188, 224, 167, 167,                  // 21-30
    188, 224, 188, 192, 187, 187, 187, 187,                            // 31-38
    214, 261, 272, 287, 515, 289, 757, 525, 555, 637, 669, 677, 695,   // 39-51
    696, 697, 721, 728, 733, 744, 749, 752, 763, 763, 768, 773, 781,   // 52-64
    782, 783, 793, 805, 808, 818, 818, 819, 822, 827, 831, 833, 837,   // 65-77
    839, 841, 845, 845, 845, 845, 861, 875, 894, 895, 896, 897, 904,   // 78-90
    912, 913,                                                          // 91-92
    670, 670, 880};                                                    // 93-95

// The names are built once and kept for the whole run, so the c_str() pointers that RegisterFields
// hands to AddField stay valid.
const std::array<std::string, cSystemData::kEntries + 1>& EntryNames() {
  static const auto names = [] {
    std::array<std::string, cSystemData::kEntries + 1> n;
    for (int i = 0; i <= cSystemData::kEntries; ++i) n[i] = "entry" + std::to_string(i);
    return n;
  }();
  return names;
}

// These two tests decide where an entry lives: in a text member, in m_byFont or in m_nEntry.
// RegisterFields, Entry and SetEntry all go by them and must agree.
bool IsTextEntry(int n) { return n == 1 || n == 18; }
bool IsByteEntry(int n) { return n >= 36 && n <= 38; }

// The System.ini keys of a new system data, in key-table order, with their defaults.
const char* const kIniKeyNames[cSystemData::kIniKeys] = {"Direct3D",  "WindowMode",      "Bpp",        "VSync",
                                                         "D3D_FontCache", "DD_FontCache", "DD_VideoStretch",
                                                         "ShowFps",   "FreeStage",       "English",    "Midi_DirectMusic"};
// Matched to kIniKeyNames by position: VSync gets "2" and ShowFps "1". A key inserted in one table
// needs its partner at the same place in the other.
const char* const kIniKeyDefaults[cSystemData::kIniKeys] = {"2", "0", "0", "2", "0", "1", "0", "1", "", "0", "1"};

}  // namespace

void cStatusItem::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_bShown, "shown");
  AddField(m_bIconShown, "iconShown");
  AddField(m_bNumberShown, "numberShown");
  // Below 204 the field is not registered, so a fresh item keeps its initial 0.
  if (v >= 204) AddField(m_nDigits, "digitCount");
  if (v >= 587) {
    AddField(m_nValue6, "field6");
    AddField(m_nValue7, "field7");
  }
  AddText(m_szLabel, "label");
}

void cStageGroup::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nValue, "field1");
}
void cStageGroup::Tail(RecordTail& io) { io.ByteList("bytes", m_lstBytes); }

void cMenuItem::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_bShown, "shown");
  AddField(m_nValue, "field3");
  AddText(m_szLabel, "label");
  AddText(m_szText, "field4");
}

void cIniKey::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddText(m_szName, "key");
  AddText(m_szDefault, "default");
}

cSystemData::cSystemData() {
  Reset();
  const char* title[] = {"はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"};
  for (const char* t : title) {
    cMenuItem item;
    item.m_bShown = 1;
    // The literals are UTF-8, while the records hold their text in code page 932.
    item.m_szLabel = Utf8ToCp932(t);
    m_lstTitleMenu.push_back(item);
  }
  const char* story[] = {"セーブ", "オートセーブ", "もどる", "タイトルへ"};
  for (const char* t : story) {
    cMenuItem item;
    item.m_bShown = 1;
    item.m_szLabel = Utf8ToCp932(t);
    m_lstSecondMenu.push_back(item);
  }
  // System texts whose defaults the menus quote; the others start empty.
  m_lstText.assign(32, std::string());
  // Numbers must stay below the 32 slots assigned above, because the loop below indexes without a
  // check; 31 is the last slot.
  const std::pair<int, const char*> texts[] = {
      {0, "ワールド"},          {3, "ハイスコア"},      {4, "トータルスコア"},
      {5, "スコア"},            {6, "残り時間"},        {7, "クリア時間"},
      {8, "残りHP"},            {9, "残りSP"},
      {12, "セーブする"},       {13, "やっぱりやめる"}, {14, "オートセーブＯＮ"},
      {15, "オートセーブＯＦＦ"}, {16, "保存先が不明です！一度は「セーブ」して下さい！"},
      {17, "タイトルへ戻る"},   {18, "やっぱりやめる"}, {28, "Vキーでジャンルの切り替え"},
      {31, "F3キーでランキングへ登録"}};
  for (const auto& [n, t] : texts) m_lstText[n] = Utf8ToCp932(t);
  for (int i = 0; i < kIniKeys; ++i) {
    cIniKey key;
    key.m_szName = kIniKeyNames[i];
    key.m_szDefault = kIniKeyDefaults[i];
    m_lstIniKey.push_back(key);
  }
}

// A number outside 1-95 also answers 0, the same as an entry stored by every version.
int cSystemData::EntryFrom(int n) { return n >= 1 && n <= kEntries ? kEntryFrom[n] : 0; }

void cSystemData::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  const auto& names = EntryNames();
  for (int n = 1; n <= kEntries; ++n) {
    // An entry newer than v is passed over and keeps its value: at version 200, entry 2 (from 185)
    // is registered and entry 4 (from 838) is not. Texts wait until after the loop.
    if (IsTextEntry(n) || v < kEntryFrom[n]) continue;
    if (IsByteEntry(n))
      AddField(m_byFont[n - 36], names[n].c_str());
    else
      AddField(m_nEntry[n], names[n].c_str());
  }
  // Both texts follow all the numeric entries, whatever their numbers. Entry 1 needs no version
  // test because its threshold is 0.
  AddText(m_szTitle, "entry1");
  if (v >= kEntryFrom[18]) AddText(m_szHelp, "entry18");
}

// The lists are handled strictly one after another, and a list that the version lacks is passed
// over without a call. At version 600, for example, lists 2, 5, 6 and 10 take part but list 14
// does not.
void cSystemData::Tail(RecordTail& io) {
  const int v = io.Version();
  io.ByteList("list1", m_lstBytes1);
  if (v >= 501) io.ByteList("list2", m_lstBytes2);
  io.RecordList("list3", m_lstStatusItem);
  io.IntList("list4", m_lstInts4);
  if (v >= 191) io.IntList("list5", m_lstInts5);
  if (v >= 186) io.RecordList("list6", m_lstStageGroup);
  io.TextList("list7", m_lstText);
  io.TextList("list8", m_lstStartupText);
  io.IntList("list9", m_lstInts9);
  if (v >= 202) io.ByteList("list10", m_lstBytes10);
  io.RecordList("list11", m_lstTitleMenu);
  io.RecordList("list12", m_lstSecondMenu);
  io.RecordList("list13", m_lstOptionItem);
  if (v >= 674) io.TextList("list14", m_lstOptionText);
  io.RecordList("list15", m_lstIniKey);
}

void cSystemData::FixUp(int fileVersion) {
  // A key table shorter than the eleven keys gets the missing keys with their defaults.
  for (int i = static_cast<int>(m_lstIniKey.size()); i < kIniKeys; ++i) {
    // Keys are filled in by position, not by name: a table of nine gains keys 9 and 10, English
    // and Midi_DirectMusic. A table of eleven or more is left alone.
    cIniKey key;
    key.m_szName = kIniKeyNames[i];
    key.m_szDefault = kIniKeyDefaults[i];
    m_lstIniKey.push_back(key);
  }
  // 960 lies above every threshold used for the entries and lists, the highest being 943. The key
  // table is completed before this return, so that step applies to all versions.
  if (fileVersion >= 960) return;
  // Older files lack the lists and entries added after them; a list read only from newer
  // files keeps what the load left in it, which for a fresh record is empty.
  if (fileVersion < 501) m_lstBytes2.clear();
  if (fileVersion < 191) m_lstInts5.clear();
  if (fileVersion < 186) m_lstStageGroup.clear();
  if (fileVersion < 674) m_lstOptionText.clear();
  // Entry 48 is stored from 637 on, so older data gets a value derived from its version: 616 gives
  // 1, 617 to 636 give 0.
  if (fileVersion < 637) m_nEntry[48] = fileVersion <= 616 ? 1 : 0;
}

int32_t cSystemData::Entry(int n) const {
  if (n < 1 || n > kEntries) {
    // The size reported is 96 because the array has a slot 0, although number 0 is refused too.
    ReportBadIndex('V', n, kEntries + 1, sizeof(int32_t));
    return 0;
  }
  // A text entry is a valid number without an int value, so it reads 0 with no report; SetEntry
  // does report it.
  if (IsTextEntry(n)) return 0;
  if (IsByteEntry(n)) return m_byFont[n - 36];
  return m_nEntry[n];
}

void cSystemData::SetEntry(int n, int32_t value) {
  if (n < 1 || n > kEntries || IsTextEntry(n)) {
    ReportBadIndex('V', n, kEntries + 1, sizeof(int32_t));
    return;
  }
  // Entries 36-38 go to m_byFont[0] to [2] and keep only the low eight bits: 300 is stored as 44.
  if (IsByteEntry(n))
    m_byFont[n - 36] = static_cast<uint8_t>(value);
  else
    m_nEntry[n] = value;
}

// The reference points into m_lstText unless the list is empty, so it must not be held across a
// change to that list.
const std::string& cSystemData::SystemText(int n) {
  static const std::string empty;
  if (m_lstText.empty()) return empty;
  return At(m_lstText, n);
}

bool LoadSystemData(cSystemData& out, const std::string& path, LoadStatus* status) {
  // Load into a fresh record so that a failed load leaves nothing half-read behind.
  auto data = std::make_unique<cSystemData>();
  // A file's lists replace the new-data defaults, and a file older than a list keeps it empty.
  data->m_lstTitleMenu.clear();
  data->m_lstSecondMenu.clear();
  data->m_lstText.clear();
  data->m_lstIniKey.clear();
  if (!data->LoadFromFile(path, status)) return false;
  out = *data;
  return true;
}

bool UnlimitedLives(const cSystemData& sys, int playKind) {
  // The range test comes first because play kind 3 would otherwise read entry 33, which is a valid
  // number with another meaning.
  return playKind >= 0 && playKind <= 2 && sys.Entry(kSysUnlimitedLives + playKind) != 0;
}

int StartingLives(const cSystemData& sys, int playKind) {
  // An unknown play kind gets one life. Stored values are limited to 0-99, so -5 gives 0 and 120
  // gives 99.
  if (playKind < 0 || playKind > 2) return 1;
  return std::clamp(sys.Entry(kSysStartLives + playKind), 0, 99);
}

int ChallengeEntries(const cSystemData& sys) {
  const int n = sys.Entry(kSysChallengeEntries);
  // Zero and negative values count as unset and give 40; 1500 gives 999.
  return n <= 0 ? 40 : std::min(n, 999);
}

// Unlike SystemText, a number outside the list is not reported. The static empty text keeps the
// returned reference valid.
const std::string& SystemTextOrEmpty(const cSystemData& sys, int n) {
  static const std::string empty;
  return n >= 0 && static_cast<size_t>(n) < sys.m_lstText.size() ? sys.m_lstText[static_cast<size_t>(n)] : empty;
}

bool RankingSwitch(const cSystemData& sys, int playKind) {
  if (playKind < 0 || static_cast<size_t>(playKind) >= sys.m_lstStageGroup.size()) return false;
  return sys.m_lstStageGroup[static_cast<size_t>(playKind)].m_nValue != 0;
}

// Looks only at the category's byte, not at the group's own switch, so it can be true while
// RankingSwitch is false for the same play kind.
bool RankingCategorySwitch(const cSystemData& sys, int playKind, int category) {
  if (playKind < 0 || static_cast<size_t>(playKind) >= sys.m_lstStageGroup.size() || category < 0) return false;
  const std::vector<uint8_t>& bytes = sys.m_lstStageGroup[static_cast<size_t>(playKind)].m_lstBytes;
  return static_cast<size_t>(category) < bytes.size() && bytes[static_cast<size_t>(category)] != 0;
}

namespace {
// absent is the answer for a list too short to hold switch i, which keeps a missing switch
// distinct from a stored 0.
bool ListSwitch(const cSystemData& sys, size_t i, bool absent) {
  return i < sys.m_lstInts4.size() ? sys.m_lstInts4[i] != 0 : absent;
}
}  // namespace

// This switch is on when missing, so only a stored 0 turns it off.
bool ChallengeAllOpen(const cSystemData& sys) { return ListSwitch(sys, 0, true); }
bool ChallengeShowsBest(const cSystemData& sys) { return ListSwitch(sys, 1, false); }
bool ChallengeShowsTotal(const cSystemData& sys) { return ListSwitch(sys, 2, false); }

}  // namespace zentrel
