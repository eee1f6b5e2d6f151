/*
 * Holds one constant table that ties Windows virtual-key codes to USB HID key codes and answers
 * lookups in it by code or by name. The rows must stay in ascending order of code, because the
 * lookup by code is a binary search; the lookup by name scans from the top and does not depend on
 * the order. Both return pointers into the table itself, so nothing is allocated and nothing needs
 * freeing. Different codes may share a key: 0x14 and 0xF0 both give 57, so a key code does not
 * lead back to a single row.
 */
#include "input/virtual_keys.h"

#include <algorithm>
#include <cctype>

namespace zentrel {

namespace {

// Key codes: USB HID keyboard usages (4 = A ... 29 = Z, 30 = 1 ... 39 = 0, 40 Enter,
// 58 = F1 ..., 79-82 arrows, 89-99 keypad, 135-139 the Japanese keys, 224-231 modifiers).
constexpr VirtualKey kTable[] = {
    {0x08, "BACK", {42, 0}},
    {0x09, "TAB", {43, 0}},
    {0x0D, "RETURN", {40, 88}},  // Enter and keypad Enter
    {0x10, "SHIFT", {225, 229}},  // either Shift
    {0x11, "CONTROL", {224, 228}},  // either Ctrl
    {0x12, "MENU", {226, 230}},  // either Alt
    {0x13, "PAUSE", {72, 0}},
    {0x14, "CAPITAL", {57, 0}},
    {0x15, "KANA", {136, 0}},  // katakana/hiragana
    {0x19, "KANJI", {53, 0}},  // hankaku/zenkaku
    {0x1B, "ESCAPE", {41, 0}},
    {0x1C, "CONVERT", {138, 0}},  // henkan
    {0x1D, "NONCONVERT", {139, 0}},  // muhenkan
    {0x20, "SPACE", {44, 0}},
    {0x21, "PRIOR", {75, 0}},
    {0x22, "NEXT", {78, 0}},
    {0x23, "END", {77, 0}},
    {0x24, "HOME", {74, 0}},
    {0x25, "LEFT", {80, 0}},
    {0x26, "UP", {82, 0}},
    {0x27, "RIGHT", {79, 0}},
    {0x28, "DOWN", {81, 0}},
    {0x2D, "INSERT", {73, 0}},
    {0x2E, "DELETE", {76, 0}},
    {0x30, "0", {39, 0}},
    {0x31, "1", {30, 0}},
    {0x32, "2", {31, 0}},
    {0x33, "3", {32, 0}},
    {0x34, "4", {33, 0}},
    {0x35, "5", {34, 0}},
    {0x36, "6", {35, 0}},
    {0x37, "7", {36, 0}},
    {0x38, "8", {37, 0}},
    {0x39, "9", {38, 0}},
    {0x41, "A", {4, 0}},
    {0x42, "B", {5, 0}},
    {0x43, "C", {6, 0}},
    {0x44, "D", {7, 0}},
    {0x45, "E", {8, 0}},
    {0x46, "F", {9, 0}},
    {0x47, "G", {10, 0}},
    {0x48, "H", {11, 0}},
    {0x49, "I", {12, 0}},
    {0x4A, "J", {13, 0}},
    {0x4B, "K", {14, 0}},
    {0x4C, "L", {15, 0}},
    {0x4D, "M", {16, 0}},
    {0x4E, "N", {17, 0}},
    {0x4F, "O", {18, 0}},
    {0x50, "P", {19, 0}},
    {0x51, "Q", {20, 0}},
    {0x52, "R", {21, 0}},
    {0x53, "S", {22, 0}},
    {0x54, "T", {23, 0}},
    {0x55, "U", {24, 0}},
    {0x56, "V", {25, 0}},
    {0x57, "W", {26, 0}},
    {0x58, "X", {27, 0}},
    {0x59, "Y", {28, 0}},
    {0x5A, "Z", {29, 0}},
    {0x5B, "LWIN", {227, 0}},
    {0x5C, "RWIN", {231, 0}},
    {0x5D, "APPS", {101, 0}},
    {0x60, "NUMPAD0", {98, 0}},
    {0x61, "NUMPAD1", {89, 0}},
    {0x62, "NUMPAD2", {90, 0}},
    {0x63, "NUMPAD3", {91, 0}},
    {0x64, "NUMPAD4", {92, 0}},
    {0x65, "NUMPAD5", {93, 0}},
    {0x66, "NUMPAD6", {94, 0}},
    {0x67, "NUMPAD7", {95, 0}},
    {0x68, "NUMPAD8", {96, 0}},
    {0x69, "NUMPAD9", {97, 0}},
    {0x6A, "MULTIPLY", {85, 0}},
    {0x6B, "ADD", {87, 0}},
    {0x6D, "SUBTRACT", {86, 0}},
    {0x6E, "DECIMAL", {99, 0}},
    {0x6F, "DIVIDE", {84, 0}},
    {0x70, "F1", {58, 0}},
    {0x71, "F2", {59, 0}},
    {0x72, "F3", {60, 0}},
    {0x73, "F4", {61, 0}},
    {0x74, "F5", {62, 0}},
    {0x75, "F6", {63, 0}},
    {0x76, "F7", {64, 0}},
    {0x77, "F8", {65, 0}},
    {0x78, "F9", {66, 0}},
    {0x79, "F10", {67, 0}},
    {0x7A, "F11", {68, 0}},
    {0x7B, "F12", {69, 0}},
    {0x7C, "F13", {104, 0}},
    {0x7D, "F14", {105, 0}},
    {0x7E, "F15", {106, 0}},
    {0x7F, "F16", {107, 0}},
    {0x80, "F17", {108, 0}},
    {0x81, "F18", {109, 0}},
    {0x82, "F19", {110, 0}},
    {0x83, "F20", {111, 0}},
    {0x84, "F21", {112, 0}},
    {0x85, "F22", {113, 0}},
    {0x86, "F23", {114, 0}},
    {0x87, "F24", {115, 0}},
    {0x90, "NUMLOCK", {83, 0}},
    {0x91, "SCROLL", {71, 0}},
    {0xA0, "LSHIFT", {225, 0}},
    {0xA1, "RSHIFT", {229, 0}},
    {0xA2, "LCONTROL", {224, 0}},
    {0xA3, "RCONTROL", {228, 0}},
    {0xA4, "LMENU", {226, 0}},
    {0xA5, "RMENU", {230, 0}},
    {0xBA, "OEM_1", {52, 0}},  // : (right of ;)
    {0xBB, "OEM_PLUS", {51, 0}},  // ; (right of L)
    {0xBC, "OEM_COMMA", {54, 0}},
    {0xBD, "OEM_MINUS", {45, 0}},
    {0xBE, "OEM_PERIOD", {55, 0}},
    {0xBF, "OEM_2", {56, 0}},  // /
    {0xC0, "OEM_3", {47, 0}},  // @ (right of P)
    {0xDB, "OEM_4", {48, 0}},  // [ (right of @)
    {0xDC, "OEM_5", {137, 0}},  // yen (right of ^)
    {0xDD, "OEM_6", {49, 0}},  // ] (right of :)
    {0xDE, "OEM_7", {46, 0}},  // ^ (right of -)
    {0xE2, "OEM_102", {135, 0}},  // backslash and ro (right of /)
    {0xF0, "OEM_ATTN", {57, 0}},  // eisu (Caps Lock)
    {0xF2, "OEM_COPY", {136, 0}},  // katakana/hiragana
    {0xF3, "OEM_AUTO", {53, 0}},  // hankaku/zenkaku
    {0xF4, "OEM_ENLW", {53, 0}},  // hankaku/zenkaku
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run of the
// program.
std::span<const VirtualKey> VirtualKeyTable() { return kTable; }

const VirtualKey* FindVirtualKey(int vk) {
  // Finds the first row whose code is not below vk. A row added out of order could make this
  // search miss codes that are in the table.
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), vk,
                             [](const VirtualKey& k, int code) { return k.vk < code; });
  // The search may stop on a neighbour: 0x0A has no row and lands on 0x0D, so the code is compared
  // again. The end test comes first because a code above 0xF4 yields the end iterator, which must
  // not be dereferenced.
  return it != std::end(kTable) && it->vk == vk ? &*it : nullptr;
}

const VirtualKey* FindVirtualKeyByName(std::string_view name) {
  // A linear scan, since the rows are sorted by code and not by name. The names carry no prefix,
  // so "VK_SPACE" finds nothing while "space" finds 0x20.
  for (const VirtualKey& k : kTable) {
    std::string_view kn = k.name;
    // Equal lengths are required before comparing, because std::equal reads as many characters
    // from name as kn has and would run past a shorter one. It also keeps "F1" from matching
    // "F12".
    if (kn.size() == name.size() &&
        std::equal(kn.begin(), kn.end(), name.begin(), [](char a, char b) {
          // toupper is undefined for negative values other than EOF, which a plain char above 127
          // can become, hence the casts.
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return &k;
  }
  return nullptr;
}

}  // namespace zentrel
