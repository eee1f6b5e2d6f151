// The options screen (scene type 7): the player's options (colour, game pad re-scan, music,
// sound-effect volume, ranking registration and name, the three replay options) and, from
// its "キー設定 (Keys)" row, the key configuration screen. States:
//   0 fade-in, 1 the option list (sub-states 0 start, 1 list, 2 editing a value),
//   2 the key configuration, 3 fade-out.
// The options take effect as they change (the volume at once, the music switch when the
// screen is left); Option.dat is written when the screen is left, KeyConfig.dat when the
// key configuration is left after a change.
//
// The ten items come from the system data's option items (text and shown flag); a project
// whose list is shorter gets the default texts, shown (the replay items 6-8 only when the
// project records replays or System.ini forces them). The value texts of items 4, 6 and 7
// are the system data's option texts 0-3, 4-6 and 7-9 (defaults where missing).
#pragma once

#include <string>
#include <vector>

#include "data/settings.h"
#include "input/key_config.h"
#include "scenes/scene.h"

namespace zentrel {

struct GameFonts;
class cSystemData;
struct cSystemIni;

// One row of the option list: an item number 0-9, or the key configuration row.
inline constexpr int kOptionKeysRow = 10;

// The rows shown: the shown items in order (item 0 alone when none is), the key
// configuration row before item 9 (or last).
std::vector<int> OptionRows(const cSystemData& sys, const cSystemIni& ini);
// The text of item (0-9) or the key configuration row.
std::string OptionItemText(const cSystemData& sys, int item);
// The value text of an item for the options (CP932; empty for items 9 and the keys row).
std::string OptionValueText(const cSystemData& sys, const cOptionData& option, int item);
// Where the value of an item text is drawn: max(224, 16 × (its characters + 6)).
int OptionValueX(const std::string& itemText);
// The highest value of an item (0-8; the lowest is 0).
int OptionItemMaximum(int item);
// The address of an item's value (null for items 5, 9 and the keys row).
int32_t* OptionValue(cOptionData& option, int item);

// A key configuration entry as the screen shows it ("Z", "LEFT", "Pad1 ←", "Pad1 0x1000").
std::string KeyEntryText(const KEYENTRY& entry);
// The first keyboard key held now (a virtual-key code), skipping the window's own keys
// (Escape, Tab, F9-F12) and the mouse; -1 when none.
int FirstHeldKey();

class cOptionsScene final : public cScene {
 public:
  enum State : int { kFadeIn = 0, kList = 1, kKeys = 2, kFadeOut = 3 };
  enum SubState : int { kStart = 0, kChoose = 1, kEditing = 2 };
  static constexpr int kListX = 48, kListY = 80, kRowStep = 16;
  static constexpr int kItemBack = 9;
  // The key configuration screen's rows: the 12 entries, "defaults", "back".
  static constexpr int kKeyRows = kKeyConfigEntries + 2;
  static constexpr int kKeyWaitFrames = 600;  // a key must come within 10 seconds

  cOptionsScene(cSceneManager& manager, GameFonts* fonts);
  ~cOptionsScene() override;

  void Init() override;
  const std::vector<int>& rows() const { return m_vRows; }
  const cOptionData& option() const { return *m_pOption; }
  const KEYCONFIG& keyConfig() const { return *m_pKeys; }
  bool waitingForKey() const { return m_nWaitEntry >= 0; }

 protected:
  int MenuKeyMask() const override { return 3; }
  void DrawPicture() override;

 private:
  void FadeInState() { MenuFadeIn(); }
  void ListState();
  void KeysState();
  void FadeOutState();
  void StartEdit(int item);
  void ApplyItem(int item);
  void LeaveKeys();
  void DrawOptions();
  void DrawKeys();

  GameFonts* m_pFonts;
  cOptionData* m_pOption;
  KEYCONFIG* m_pKeys;
  cOptionData m_OwnOption;  // used when the program gives no option record
  KEYCONFIG m_OwnKeys{};
  std::vector<int> m_vRows;
  int m_nEditItem = -1;
  int32_t m_nKeptValue = 0;  // the value when editing began (cancel restores it)
  // Key configuration: the entry waiting for its key (-1 none), whether every key was
  // released since, frames waited; whether anything changed.
  int m_nWaitEntry = -1;
  bool m_bReleased = false;
  int m_nWaitFrames = 0;
  bool m_bKeysChanged = false;
};

}  // namespace zentrel
