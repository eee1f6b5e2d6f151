// Scripted input: a text file that says which directions, buttons and keys are held on
// which frames. It replaces the devices for player 1's record (docs/scripted-input.md).
//
//   # comment
//   0-59     right          frames 0 to 59 inclusive
//   60       right b1       one frame
//   120-     b2             from frame 120 to the end
//   200      key:F1         a keyboard key by its virtual-key name
//   300      text:Bob       text typed on frame 300 (the first frame of the line's range)
//
// Frame 0 is the first frame read after start-up. Lines may overlap; what they hold adds up.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrel {

class InputScript {
 public:
  struct Frame {
    uint16_t wDir = 0;
    uint16_t wButton = 0;
    std::bitset<256> keys;  // by virtual-key code
  };

  // Parses the text; on failure returns false with "NAME:LINE: reason" in error and
  // leaves the script empty.
  bool Parse(std::string_view text, std::string_view name, std::string& error);
  // Reads and parses a file named on the command line.
  bool Load(const std::string& path, std::string& error);

  // What is held on a frame (nothing before the first line and after the last).
  const Frame& At(int64_t frame) const;
  // Text typed on a frame (UTF-8; empty for most frames). It reaches the game only while a
  // text field (the ranking name entry) is open.
  const std::string& TextAt(int64_t frame) const;
  // Number of lines that hold something.
  size_t LineCount() const { return lines_; }

  static constexpr int64_t kMaxFrame = 2147483647;

 private:
  struct Segment {
    int64_t start = 0;
    Frame state;
  };
  std::vector<Segment> segments_;  // sorted by start; each lasts until the next
  std::vector<std::pair<int64_t, std::string>> texts_;  // sorted by frame, one entry per frame
  size_t lines_ = 0;
  Frame none_;
};

}  // namespace zentrel
