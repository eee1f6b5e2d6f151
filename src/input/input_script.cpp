/*
 * Turns the text of an input script into two tables sorted by frame and answers lookups from them.
 * Load reads the whole file under a size limit and hands the text to Parse, which gathers the held
 * inputs and typed text of each line, then sweeps the range starts and ends into segments. At and
 * TextAt binary-search those tables, so they rely on the order Parse builds. After a failed Load
 * or Parse both tables are empty, and lookups give the neutral frame and an empty text.
 */
#include "input/input_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

#include "input/pad.h"
#include "input/virtual_keys.h"
#include "platform/log.h"

namespace zentrel {

namespace {

// 16 MiB. Load checks it after each append, so the text in memory can pass it by up to one read
// buffer before reading stops.
constexpr size_t kMaxScriptBytes = 16u << 20;

// Counters of how many lines hold each input at a point: 4 directions, 8 buttons, 256 keys.
constexpr int kDirSlot = 0, kButtonSlot = 4, kKeySlot = 12, kSlots = 12 + 256;

// A script line before merging, with both ends of the range inclusive. A slot may be listed twice:
// its counter then rises by two and falls by two, so the result is the same.
struct Line {
  int64_t first = 0;
  int64_t last = -1;  // -1: to the end
  std::vector<int> slots;
  std::string text;  // typed on the first frame
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which bytes of UTF-8 text have where char is signed,
  // hence the inner cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A decimal frame number 0 .. kMaxFrame; false for anything else.
bool ParseFrame(std::string_view s, int64_t& value) {
  // Ten digits is the length of kMaxFrame. At most 9999999999 can build up, which fits int64_t, so
  // the range check can wait until after the loop.
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > InputScript::kMaxFrame) return false;
  value = v;
  return true;
}

// Printable form of a token for an error message (control bytes shown as "?").
std::string Shown(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  if (s.size() > 40) out += "...";
  return out;
}

}  // namespace

bool InputScript::Parse(std::string_view text, std::string_view name, std::string& error) {
  segments_.clear();
  texts_.clear();
  lines_ = 0;
  std::vector<Line> lines;
  int lineNo = 0;
  size_t pos = 0;
  // Returns false so that a caller can write "return fail(...)". lineNo is captured by reference,
  // so the message names the line being parsed at that moment.
  auto fail = [&](const std::string& reason) {
    error = Format("%.*s:%d: %s", static_cast<int>(name.size()), name.data(), lineNo, reason.c_str());
    segments_.clear();
    texts_.clear();
    return false;
  };

  while (pos < text.size()) {
    ++lineNo;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    // The cut comes before the split into tokens, so a # starts a comment even inside a token:
    // text:A#B types only A.
    if (size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);

    std::vector<std::string_view> tokens;
    for (size_t i = 0; i < raw.size();) {
      while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r')) ++i;
      size_t j = i;
      while (j < raw.size() && raw[j] != ' ' && raw[j] != '\t' && raw[j] != '\r') ++j;
      if (j > i) tokens.push_back(raw.substr(i, j - i));
      i = j;
    }
    if (tokens.empty()) continue;

    Line line;
    std::string_view range = tokens[0];
    size_t dash = range.find('-');
    if (dash == std::string_view::npos) {
      if (!ParseFrame(range, line.first))
        return fail("'" + Shown(range) + "' is not a frame number or range (N, N-M or N-), 0 to 2147483647");
      line.last = line.first;
    } else {
      // "0-59" gives first 0 and last 59. In "120-" nothing follows the dash, so the second parse
      // is skipped and the range stays open. A leading dash leaves an empty first part, which
      // ParseFrame refuses.
      if (!ParseFrame(range.substr(0, dash), line.first) ||
          (dash + 1 < range.size() && !ParseFrame(range.substr(dash + 1), line.last)))
        return fail("'" + Shown(range) + "' is not a frame number or range (N, N-M or N-), 0 to 2147483647");
      if (dash + 1 == range.size()) line.last = -1;
      if (line.last != -1 && line.last < line.first)
        return fail("the frame range '" + Shown(range) + "' ends before it starts");
    }
    if (tokens.size() < 2) return fail("no input after the frames (use '-' for nothing held)");

    for (size_t t = 1; t < tokens.size(); ++t) {
      const std::string tok = Lower(tokens[t]);
      if (tok == "-") continue;
      if (tok == "left") {
        line.slots.push_back(kDirSlot + 0);
      } else if (tok == "right") {
        line.slots.push_back(kDirSlot + 1);
      } else if (tok == "up") {
        line.slots.push_back(kDirSlot + 2);
      } else if (tok == "down") {
        line.slots.push_back(kDirSlot + 3);
      } else if (tok.size() == 2 && tok[0] == 'b' && tok[1] >= '1' && tok[1] <= '8') {
        line.slots.push_back(kButtonSlot + (tok[1] - '1'));
      } else if (tok.rfind("text:", 0) == 0) {
        // Taken from the original token, not the lowered copy, so the typed letters keep their
        // case. Tokens end at blanks, so the text cannot contain a space.
        const std::string_view typed = std::string_view(tokens[t]).substr(5);
        if (typed.empty()) return fail("no text after 'text:' (text:ABC types ABC)");
        line.text += typed;
      } else if (tok.rfind("key:", 0) == 0) {
        const VirtualKey* k = FindVirtualKeyByName(std::string_view(tokens[t]).substr(4));
        if (!k)
          return fail("unknown key '" + Shown(tokens[t].substr(4)) +
                      "' (key names are virtual-key names without VK_, e.g. key:SPACE, key:F1, key:Z)");
        // The code must lie in 0 to 255, because this slot later indexes held.
        line.slots.push_back(kKeySlot + k->vk);
      } else {
        return fail("unknown input '" + Shown(tokens[t]) +
                    "' (left, right, up, down, b1 to b8, key:NAME, text:TEXT or -)");
      }
    }
    // A line with only "-" is checked for errors and then dropped, so it neither makes a segment
    // nor counts in LineCount.
    if (!line.slots.empty() || !line.text.empty()) lines.push_back(std::move(line));
  }

  // Texts by frame; two lines typing on one frame type one after the other, in file order.
  std::map<int64_t, std::string> typed;
  for (const Line& l : lines)
    if (!l.text.empty()) typed[l.first] += l.text;
  texts_.assign(typed.begin(), typed.end());

  // Sweep the line starts and ends in frame order; between two such points nothing changes.
  std::map<int64_t, std::vector<std::pair<int, int>>> events;  // frame -> (slot, +1/-1)
  for (const Line& l : lines) {
    for (int s : l.slots) {
      events[l.first].push_back({s, +1});
      // The release falls on the frame after the inclusive end: "0-59 right" adds +1 at 0 and -1
      // at 60. An open range, or one ending at kMaxFrame, gets no release.
      if (l.last != -1 && l.last < kMaxFrame) events[l.last + 1].push_back({s, -1});
    }
  }
  // Counts instead of flags let lines overlap. With right on 0-59 and 30-90 the count is 1 at 0, 2
  // at 30, 1 at 60 and 0 at 91, so the end of the first line does not release it.
  std::array<int, kSlots> held{};
  for (const auto& [frame, changes] : events) {
    // All changes of a frame are applied before its state is taken, so one line ending at 59 and
    // another starting at 60 leave no gap.
    for (const auto& [slot, delta] : changes) held[static_cast<size_t>(slot)] += delta;
    Segment seg;
    seg.start = frame;
    // The slot order left, right, up, down matches the direction bits 1, 2, 4, 8.
    for (int d = 0; d < 4; ++d)
      if (held[static_cast<size_t>(kDirSlot + d)] > 0) seg.state.wDir |= static_cast<uint16_t>(1u << d);
    for (int b = 0; b < 8; ++b)
      if (held[static_cast<size_t>(kButtonSlot + b)] > 0) seg.state.wButton |= static_cast<uint16_t>(1u << b);
    for (int k = 0; k < 256; ++k)
      if (held[static_cast<size_t>(kKeySlot + k)] > 0) seg.state.keys.set(static_cast<size_t>(k));
    segments_.push_back(std::move(seg));
  }
  lines_ = lines.size();
  error.clear();
  return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
  segments_.clear();
  texts_.clear();
  lines_ = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = Format("%s: cannot open the input script: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  std::string text;
  char buf[65536];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
    if (text.size() > kMaxScriptBytes) {
      tooLarge = true;
      break;
    }
  }
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart and must
  // be asked before the stream is closed.
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (tooLarge) {
    error = Format("%s: the input script is larger than %zu bytes", path.c_str(), kMaxScriptBytes);
    return false;
  }
  if (readError) {
    error = Format("%s: cannot read the input script", path.c_str());
    return false;
  }
  return Parse(text, path, error);
}

// Only an exact frame match gives text. The reference points into texts_ or to the static empty
// string, so the next Parse or Load can invalidate it.
const std::string& InputScript::TextAt(int64_t frame) const {
  static const std::string none;
  auto it = std::lower_bound(texts_.begin(), texts_.end(), frame,
                             [](const std::pair<int64_t, std::string>& t, int64_t f) { return t.first < f; });
  return it != texts_.end() && it->first == frame ? it->second : none;
}

const InputScript::Frame& InputScript::At(int64_t frame) const {
  // Finds the first segment starting after the frame; the one before it is in force. With starts 0
  // and 60, frame 59 gives the first and frame 60 the second. Landing on begin means no segment
  // has started yet, or none exists.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), frame,
                             [](int64_t f, const Segment& s) { return f < s.start; });
  if (it == segments_.begin()) return none_;
  return std::prev(it)->state;
}

}  // namespace zentrel
