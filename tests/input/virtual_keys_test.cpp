/*
 * Checks the lookup between Windows virtual-key codes, key names and SDL scancodes against an
 * independently built list. ExpectedKeys starts from a literal list and appends digits, keypad
 * digits, letters and function keys in loops. The first test looks up each expected code, compares
 * its scancodes and then finds the same entry again by name. Comparing the two sizes at the end
 * turns this into a check in both directions. The second test covers codes and names that must
 * find nothing, plus a few fixed names.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <vector>

#include "input/virtual_keys.h"

namespace zentrel {
namespace {

// One virtual-key code with the scancodes that count as that key. The order of keys matters,
// because the test compares whole vectors: 0x10 must give left shift before right shift.
struct Expected {
  int vk;
  std::vector<SDL_Scancode> keys;
};

// Every key a key configuration can name, written from the Windows virtual-key list and
// SDL's scancode names rather than from the table under test. Punctuation keys are those of
// the Japanese 106/109-key keyboard.
std::vector<Expected> ExpectedKeys() {
  // A scancode may appear under several codes, but a code may appear only once. Left shift belongs
  // to both 0x10 and 0xA0, and the grave key to 0x19, 0xF3 and 0xF4.
  std::vector<Expected> e = {
      {0x08, {SDL_SCANCODE_BACKSPACE}},
      {0x09, {SDL_SCANCODE_TAB}},
      {0x0D, {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}},
      {0x10, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}},
      {0x11, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}},
      {0x12, {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT}},
      {0x13, {SDL_SCANCODE_PAUSE}},
      {0x14, {SDL_SCANCODE_CAPSLOCK}},
      {0x15, {SDL_SCANCODE_INTERNATIONAL2}},  // katakana/hiragana
      {0x19, {SDL_SCANCODE_GRAVE}},           // hankaku/zenkaku sits where ` is
      {0x1B, {SDL_SCANCODE_ESCAPE}},
      {0x1C, {SDL_SCANCODE_INTERNATIONAL4}},  // henkan
      {0x1D, {SDL_SCANCODE_INTERNATIONAL5}},  // muhenkan
      {0x20, {SDL_SCANCODE_SPACE}},
      {0x21, {SDL_SCANCODE_PAGEUP}},
      {0x22, {SDL_SCANCODE_PAGEDOWN}},
      {0x23, {SDL_SCANCODE_END}},
      {0x24, {SDL_SCANCODE_HOME}},
      {0x25, {SDL_SCANCODE_LEFT}},
      {0x26, {SDL_SCANCODE_UP}},
      {0x27, {SDL_SCANCODE_RIGHT}},
      {0x28, {SDL_SCANCODE_DOWN}},
      {0x2D, {SDL_SCANCODE_INSERT}},
      {0x2E, {SDL_SCANCODE_DELETE}},
      {0x5B, {SDL_SCANCODE_LGUI}},
      {0x5C, {SDL_SCANCODE_RGUI}},
      {0x5D, {SDL_SCANCODE_APPLICATION}},
      {0x6A, {SDL_SCANCODE_KP_MULTIPLY}},
      {0x6B, {SDL_SCANCODE_KP_PLUS}},
      {0x6D, {SDL_SCANCODE_KP_MINUS}},
      {0x6E, {SDL_SCANCODE_KP_PERIOD}},
      {0x6F, {SDL_SCANCODE_KP_DIVIDE}},
      {0x90, {SDL_SCANCODE_NUMLOCKCLEAR}},
      {0x91, {SDL_SCANCODE_SCROLLLOCK}},
      {0xA0, {SDL_SCANCODE_LSHIFT}},
      {0xA1, {SDL_SCANCODE_RSHIFT}},
      {0xA2, {SDL_SCANCODE_LCTRL}},
      {0xA3, {SDL_SCANCODE_RCTRL}},
      {0xA4, {SDL_SCANCODE_LALT}},
      {0xA5, {SDL_SCANCODE_RALT}},
      {0xBA, {SDL_SCANCODE_APOSTROPHE}},      // :
      {0xBB, {SDL_SCANCODE_SEMICOLON}},       // ;
      {0xBC, {SDL_SCANCODE_COMMA}},
      {0xBD, {SDL_SCANCODE_MINUS}},
      {0xBE, {SDL_SCANCODE_PERIOD}},
      {0xBF, {SDL_SCANCODE_SLASH}},
      {0xC0, {SDL_SCANCODE_LEFTBRACKET}},     // @
      {0xDB, {SDL_SCANCODE_RIGHTBRACKET}},    // [
      {0xDC, {SDL_SCANCODE_INTERNATIONAL3}},  // yen
      {0xDD, {SDL_SCANCODE_BACKSLASH}},       // ]
      {0xDE, {SDL_SCANCODE_EQUALS}},          // ^
      {0xE2, {SDL_SCANCODE_INTERNATIONAL1}},  // backslash / ro
      {0xF0, {SDL_SCANCODE_CAPSLOCK}},        // eisu
      {0xF2, {SDL_SCANCODE_INTERNATIONAL2}},
      {0xF3, {SDL_SCANCODE_GRAVE}},
      {0xF4, {SDL_SCANCODE_GRAVE}},
  };
  // Spelled out because SDL numbers its digit scancodes 1 to 9 and then 0, so adding the digit to
  // the scancode of 0 would give wrong keys. The keypad has the same order.
  const SDL_Scancode digits[10] = {SDL_SCANCODE_0, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
                                   SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9};
  const SDL_Scancode keypad[10] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                   SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                   SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
  for (int i = 0; i < 10; ++i) {
    e.push_back({0x30 + i, {digits[i]}});
    e.push_back({0x60 + i, {keypad[i]}});
  }
  // Letters and F-keys by SDL's own key names, so a wrong block offset cannot hide.
  for (char c = 'A'; c <= 'Z'; ++c) {
    const char name[2] = {c, 0};
    // The character value doubles as the virtual-key code: 'A' is 0x41. A name SDL doesn't know
    // yields SDL_SCANCODE_UNKNOWN, which the test rejects before comparing.
    e.push_back({c, {SDL_GetScancodeFromName(name)}});
  }
  // F1 becomes 0x70, F12 0x7B and F24 0x87, so 0x88 is the first code past the block.
  for (int f = 1; f <= 24; ++f) e.push_back({0x6F + f, {SDL_GetScancodeFromName(("F" + std::to_string(f)).c_str())}});
  return e;
}

TEST(VirtualKeys, EveryStorableKeyMapsToItsPhysicalKey) {
  const auto expected = ExpectedKeys();
  // A repeated code would inflate expected.size() and spoil the final size comparison.
  std::set<int> seen;
  for (const Expected& x : expected) {
    ASSERT_TRUE(seen.insert(x.vk).second) << "duplicate in the expectation " << x.vk;
    for (SDL_Scancode s : x.keys) ASSERT_NE(s, SDL_SCANCODE_UNKNOWN) << "vk " << x.vk;
    const VirtualKey* k = FindVirtualKey(x.vk);
    ASSERT_NE(k, nullptr) << "vk 0x" << std::hex << x.vk;
    std::vector<SDL_Scancode> got;
    // Zero marks an unused slot and is skipped, so a key with one scancode compares equal to a
    // one-element list.
    for (uint16_t code : k->keys)
      if (code != 0) got.push_back(static_cast<SDL_Scancode>(code));
    EXPECT_EQ(got, x.keys) << "vk 0x" << std::hex << x.vk << " " << k->name;
    // Compares addresses, so two entries sharing a name would fail here for at least one of them.
    EXPECT_EQ(FindVirtualKeyByName(k->name), k);
  }
  // Nothing in the table beyond these.
  EXPECT_EQ(VirtualKeyTable().size(), expected.size());
}

TEST(VirtualKeys, UnmappedCodesAndNames) {
  // Print Screen belongs to the window; mouse buttons and unassigned codes are no keys.
  for (int vk : {0x00, 0x01, 0x02, 0x2C, 0x3A, 0x40, 0x88, 0xFF, -1, 256, 0x7FFF})
    EXPECT_EQ(FindVirtualKey(vk), nullptr) << vk;
  EXPECT_EQ(FindVirtualKeyByName("space")->vk, 0x20);
  EXPECT_EQ(FindVirtualKeyByName("F12")->vk, 0x7B);
  EXPECT_EQ(FindVirtualKeyByName("numpad5")->vk, 0x65);
  EXPECT_EQ(FindVirtualKeyByName("SNAPSHOT"), nullptr);
  EXPECT_EQ(FindVirtualKeyByName(""), nullptr);
}

}  // namespace
}  // namespace zentrel
