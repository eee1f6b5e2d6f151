/*
 * Turns script commands into the message, picture and tint records that ScreenOverlays holds. A
 * handler builds a record, gives it the next serial and stores it; if the command stops the game,
 * it then calls RunModalWait and removes the record by that serial once the wait returns. Records
 * that don't stop the game stay in their lists. Message text can first pass through
 * SubstituteVariables. The tint is a single shared state that ExecuteScreenColour sets up and
 * StepTint advances frame by frame. While the environment is closing, the command handlers do
 * nothing.
 */
#include "script/message_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "objects/chara.h"
#include "objects/world.h"
#include "script/commands.h"
#include "script/flow_state.h"
#include "script/script_env.h"

namespace zentrel {

namespace {

// The system sounds of a message window: it opens, a message wait ends with the decide key.
constexpr int kSoundMessageOpens = 11;
// A message waiting for the decide key ignores it for this many frames unless it continues
// an earlier one.
constexpr int kMessageKeyDelay = 10;

// Lead bytes of two-byte CP932 characters. The scan has to skip such pairs whole: a trail byte can
// lie in the same ranges, and read as a lead it would swallow a '#' that follows it.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The formatted value of a reference: the digits of |v|, at least `width` of them when the
// width is not smaller than their count, zeros or spaces in front, then the sign.
std::string FormatValue(int32_t value, int width, bool plus, bool zeros) {
  // Widened first, so the absolute value of the smallest 32-bit number still fits.
  const long long v = value;
  std::string digits = std::to_string(std::llabs(v));
  // The width counts digits only and the sign comes on top: -7 with width 3 and zeros gives
  // "-007". A width below the digit count cuts nothing off.
  if (width >= static_cast<int>(digits.size())) {
    const size_t pad = static_cast<size_t>(width) - digits.size();
    digits.insert(0, pad, zeros ? '0' : ' ');
  }
  if (v < 0) return "-" + digits;
  if (plus) return "+" + digits;
  return digits;
}

int32_t P(const cCmd& c, int k) { return Param(c, k); }

// The character a picture placement attaches to: 1 the object itself, 2 the hero.
cChara* Attached(cChara& self, int kind) {
  if (kind == 1) return &self;
  if (kind == 2) return self.World().Hero();
  return nullptr;
}

}  // namespace

std::string SubstituteVariables(std::string_view text, const ScriptEnv& env) {
  std::string out(text);
  size_t i = 0;
  while (i < out.size()) {
    const unsigned char b = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(b)) {
      i += i + 1 < out.size() ? 2 : 1;  // a lone lead byte at the end is one byte
      continue;
    }
    if (b != '#') {
      ++i;
      continue;
    }
    // The reference after the '#'.
    size_t j = i + 1;
    int number = 0, digits = 0, width = 0;
    bool common = false, stage = false, format = false, plus = false, zeros = false;
    // Before the '_' the letters and digits may come in any order; after it come the format
    // options. A fifth digit ends the reference, so "#C12345" reads variable 1234 and leaves the 5
    // as text. When both C and S appear, the common list is used.
    for (; j < out.size(); ++j) {
      const char ch = out[j];
      if (!format) {
        if (ch >= '0' && ch <= '9' && digits < 4) {
          number = number * 10 + (ch - '0');
          ++digits;
        } else if (ch == 'C' || ch == 'c') {
          common = true;
        } else if (ch == 'S' || ch == 's') {
          stage = true;
        } else if (ch == '_') {
          format = true;
        } else {
          break;
        }
      } else {
        // The width is a single digit; a later digit replaces an earlier one.
        if (ch >= '0' && ch <= '9') width = ch - '0';
        else if (ch == 'P' || ch == 'p') plus = true;
        else if (ch == 'Z' || ch == 'z') zeros = true;
        else break;
      }
    }
    // A closing '.' belongs to the reference and disappears with it, which lets digits follow a
    // value directly.
    const size_t end = j < out.size() && out[j] == '.' ? j + 1 : j;
    const std::vector<int32_t>& list = common ? env.CommonVar() : env.vStageVar;
    // The number indexes the list directly, without subtracting 1, so the list has to be longer
    // than the number.
    if ((common || stage) && number >= 1 && number <= 1000 && static_cast<size_t>(number) < list.size()) {
      const std::string value = FormatValue(list[static_cast<size_t>(number)], width, plus, zeros);
      out.replace(i, end - i, value);
      // The text may have changed length, so the scan goes on right after the inserted value. For
      // "#S2." holding 15, four characters become two and i moves by 2.
      i += value.size();
    } else {
      // Not a valid reference: only the '#' is passed, and the characters behind it are scanned as
      // ordinary text.
      ++i;
    }
  }
  return out;
}

void RunModalWait(ScriptEnv& env, const ModalWaitRequest& wait) {
  ScreenOverlays& o = env.overlays;
  // The request is recorded before the checks, so lastWait is set even when no wait runs;
  // nModalWaits counts only those that do.
  o.lastWait = wait;
  if (!env.modalWait || env.bClosing) return;
  ++o.nModalWaits;
  // Raised only while the service runs; the call returns when the wait is over.
  o.bModalRunning = true;
  env.modalWait(wait);
  o.bModalRunning = false;
}

void RemoveMessage(ScreenOverlays& o, int serial) {
  std::erase_if(o.vMessage, [serial](const MessageRecord& m) { return m.nSerial == serial; });
}

void RemovePicture(ScreenOverlays& o, int serial) {
  std::erase_if(o.vPicture, [serial](const PictureRecord& p) { return p.nSerial == serial; });
}

void ShowPickUp(ScriptEnv& env, const cChara& hero, int graphicSrc, int graphic) {
  MessageRecord m;
  m.nSerial = env.overlays.nNextSerial++;
  m.nKind = MessageRecord::kPickUp;
  m.nDuration = MessageRecord::kTimed;
  m.nRemaining = kPickUpFrames;
  m.nGraphicSrc = graphicSrc;
  m.nGraphic = graphic;
  // A 32-dot cell centred over the hero's box.
  m.dStageX = hero.m_dX + hero.m_nWidth / 2 - 16;
  m.dStageY = hero.m_dY - 32;
  env.overlays.vMessage.push_back(m);
}

// --- game wait ----------------------------------------------------------------------------------

CmdResult ExecuteGameWait(cChara& self, cFlowState*, cCmdState& cmd) {
  ScriptEnv& env = EnvOf(self);
  if (env.bClosing) return CmdResult{};
  // Six frames for each tenth of a second: p0 = 15 waits 90 frames. A negative value becomes 0.
  const int frames = std::max(0, P(*cmd.m_pCmd, 0)) * 6;
  MessageRecord m;
  m.nSerial = env.overlays.nNextSerial++;
  m.nKind = MessageRecord::kWait;
  m.nDuration = MessageRecord::kTimed;
  m.nRemaining = frames;
  m.bStopGame = true;
  env.overlays.vMessage.push_back(m);
  ModalWaitRequest w;
  w.kind = 0;
  w.frames = frames;
  RunModalWait(env, w);
  // Removal goes by serial, because a position in the list need not still be right after the wait.
  RemoveMessage(env.overlays, m.nSerial);
  return CmdResult{};
}

// --- message ------------------------------------------------------------------------------------

CmdResult ExecuteMessage(cChara& self, cFlowState* flow, cCmdState& cmd) {
  ScriptEnv& env = EnvOf(self);
  if (env.bClosing) return CmdResult{};
  ScreenOverlays& o = env.overlays;
  const cCmd& c = *cmd.m_pCmd;
  // Has to be read before the next line sets the flag, or the first message of an item's list
  // would already count as continued.
  const bool continued = flow != nullptr ? flow->m_bMessageWait : o.bItemMessageRan;
  if (flow == nullptr) o.bItemMessageRan = true;

  // A message with an ID replaces (or, with p15, closes) the one shown with that ID.
  int found = -1;
  // p12 says whether an ID is used at all, so that ID 0 in p13 stays a valid one.
  if (P(c, 12) != 0) {
    for (size_t i = 0; i < o.vMessage.size(); ++i)
      if (o.vMessage[i].bHasId && o.vMessage[i].nId == P(c, 13)) {
        found = static_cast<int>(i);
        break;
      }
  }
  // Closing ends the command here even when no message with the ID was found.
  if (P(c, 15) != 0) {
    if (found >= 0) o.vMessage.erase(o.vMessage.begin() + found);
    return CmdResult{};
  }
  if (found >= 0) o.vMessage.erase(o.vMessage.begin() + found);

  MessageRecord m;
  m.nSerial = o.nNextSerial++;
  m.nKind = MessageRecord::kText;
  m.szRawText = c.m_szText;
  m.bSubstitute = P(c, 9) != 0;
  // The raw text is kept beside the substituted one.
  m.szText = m.bSubstitute ? SubstituteVariables(m.szRawText, env) : m.szRawText;
  m.nPlace = P(c, 0);
  m.nX = P(c, 1);
  m.nY = P(c, 2);
  m.nOffsetX = P(c, 3);
  m.nOffsetY = P(c, 4);
  m.bKeepInside = P(c, 5) != 0;
  m.nDuration = P(c, 6);
  m.bStopGame = P(c, 8) != 0;
  m.bFixed = P(c, 10) != 0;
  m.bRefresh = P(c, 11) != 0;
  m.nRefreshPeriod = P(c, 16);
  m.bHasId = P(c, 12) != 0;
  m.nId = P(c, 13);
  m.bWindow = P(c, 14) != 0;
  m.nUnit = P(c, 18);
  // With p17 set the message lasts 1 frame; otherwise p7 counts in units of 6 frames, so 5 gives
  // 30.
  m.nRemaining = P(c, 17) != 0 ? 1 : P(c, 7) * 6;
  m.bContinued = continued;
  m.bOpening = m.nDuration == MessageRecord::kUntilKey && !continued;
  // Places 1 to 3 follow the object that runs the command and 4 to 6 the hero, if there is one.
  // Other places attach to nobody.
  if (m.nPlace >= 1 && m.nPlace <= 3) m.nAttached = self.m_nIdentity;
  else if (m.nPlace >= 4 && m.nPlace <= 6 && self.World().Hero()) m.nAttached = self.World().Hero()->m_nIdentity;
  // A replacement goes back to the position of the old record, so the order of the list stays the
  // same.
  if (found >= 0) o.vMessage.insert(o.vMessage.begin() + found, m);
  else o.vMessage.push_back(m);

  if (!m.bStopGame) return CmdResult{};
  ModalWaitRequest w;
  w.kind = 1;
  if (m.nDuration == MessageRecord::kTimed) {
    w.frames = m.nRemaining;
  } else {
    // Until the decide key (a message shown until the stage ends waits for it too).
    w.waitKey = true;
    w.initialDelay = continued ? 0 : kMessageKeyDelay;
    if (!continued && env.commandSound) env.commandSound(kSoundMessageOpens);
  }
  RunModalWait(env, w);
  // A message that stopped the game goes away after its wait even if it has an ID.
  RemoveMessage(o, m.nSerial);
  return CmdResult{};
}

// --- picture ------------------------------------------------------------------------------------

CmdResult ExecutePicture(cChara& self, cFlowState*, cCmdState& cmd) {
  ScriptEnv& env = EnvOf(self);
  if (env.bClosing) return CmdResult{};
  ScreenOverlays& o = env.overlays;
  const cCmd& c = *cmd.m_pCmd;
  const int picture = P(c, 0);
  const bool hasId = P(c, 12) != 0;
  // Picture 0 without an ID clears the whole list; with an ID it removes at most the one picture
  // found below.
  if (picture == 0 && !hasId) {
    o.vPicture.clear();
    return CmdResult{};
  }
  int found = -1;
  if (hasId) {
    for (size_t i = 0; i < o.vPicture.size(); ++i)
      if (o.vPicture[i].bHasId && o.vPicture[i].nId == P(c, 13)) {
        found = static_cast<int>(i);
        break;
      }
  }
  if (found >= 0) o.vPicture.erase(o.vPicture.begin() + found);
  if (picture == 0) return CmdResult{};
  // The preparation hook is optional. When it reports failure no record is added, and a picture
  // shown under the same ID has already been erased.
  if (env.preparePicture && !env.preparePicture(picture)) return CmdResult{};

  PictureRecord q;
  q.nSerial = o.nNextSerial++;
  q.nPicture = picture;
  q.nPlace = P(c, 1);
  q.nX = P(c, 2);
  q.nY = P(c, 3);
  q.nOffsetX = P(c, 4);
  q.nOffsetY = P(c, 5);
  q.nPass = P(c, 6) != 0 ? 1 : 0;
  q.nScale = std::clamp<int32_t>(P(c, 7), 1, 1000);
  q.nDuration = P(c, 8);
  q.nRemaining = P(c, 14) != 0 ? 1 : P(c, 9) * 6;
  q.bStopGame = P(c, 10) != 0;
  q.bFixed = P(c, 11) != 0;
  q.bHasId = hasId;
  q.nId = P(c, 13);
  q.nUnit = P(c, 15);
  // Other places, or a missing hero, give null and leave the record without a centre. The centre
  // stored here is the position at the time of the command.
  if (const cChara* a = Attached(self, q.nPlace)) {
    q.nAttached = a->m_nIdentity;
    q.bHasCentre = true;
    q.dCentreX = a->m_dX + a->m_nWidth / 2;
    q.dCentreY = a->m_dY + a->m_nHeight / 2;
  }
  if (found >= 0) o.vPicture.insert(o.vPicture.begin() + found, q);
  else o.vPicture.push_back(q);

  if (!q.bStopGame) return CmdResult{};
  ModalWaitRequest w;
  w.kind = 3;
  if (q.nDuration == MessageRecord::kTimed) w.frames = q.nRemaining;
  else w.waitKey = true;
  RunModalWait(env, w);
  RemovePicture(o, q.nSerial);
  return CmdResult{};
}

// --- screen colour ------------------------------------------------------------------------------

CmdResult ExecuteScreenColour(cChara& self, cFlowState*, cCmdState& cmd) {
  ScriptEnv& env = EnvOf(self);
  if (env.bClosing) return CmdResult{};
  ScreenTint& t = env.overlays.tint;
  const cCmd& c = *cmd.m_pCmd;
  const bool restore = P(c, 4) != 0;
  // With no active tint there is nothing to restore, and the saved values stay untouched.
  if (restore && !t.bActive) return CmdResult{};
  // The running tint is kept for a later restore.
  t.nSavedR = t.nR;
  t.nSavedG = t.nG;
  t.nSavedB = t.nB;
  t.nSavedStrength = t.nStrength;
  // 255 is the level at which nothing is drawn, so an inactive tint is saved as invisible.
  t.nSavedLevel = t.bActive ? t.nLevel : 255;
  t.nR = std::clamp<int32_t>(P(c, 0), 0, 255);
  t.nG = std::clamp<int32_t>(P(c, 1), 0, 255);
  t.nB = std::clamp<int32_t>(P(c, 2), 0, 255);
  t.nStrength = std::clamp<int32_t>(P(c, 3), 0, 100);
  t.bRestore = restore;
  t.nTime = std::max(0, P(c, 5)) * 6;
  t.bFlash = P(c, 6) != 0;
  t.nFlashes = P(c, 7);
  t.bActive = true;
  t.k = 0;
  t.r = 0;
  // A restore ignores the colour and strength parameters: it keeps the running colour and starts
  // from the level last drawn, which StepTint then raises to 255.
  if (restore) {
    t.nR = t.nSavedR;
    t.nG = t.nSavedG;
    t.nB = t.nSavedB;
    t.nStrength = t.nSavedStrength;
    t.nLevel = t.nSavedLevel;
  }
  return CmdResult{};
}

int StepTint(ScreenTint& t, bool stopped, uint32_t& rgb) {
  if (!t.bActive) return 255;
  rgb = static_cast<uint32_t>(t.nR) << 16 | static_cast<uint32_t>(t.nG) << 8 | static_cast<uint32_t>(t.nB);
  // Taken as doubles so that k / T is a fraction and not an integer division.
  const double T = t.nTime, k = t.k, S = t.nStrength;
  int level = 255;
  if (t.bFlash) {
    // The end of a flash draws one frame at 255, then the ramp starts again. The count goes up
    // only here, so with nFlashes = 3 the tint ends after the third ramp.
    if (t.k >= t.nTime) {
      level = 255;
      if (!stopped) {
        t.k = 0;
        if (++t.r >= t.nFlashes) t.bActive = false;
      }
    } else {
      // The level falls from 255 as the tint gets stronger. Strength 100 at frame 30 of 60 gives
      // 255 - 127.5, cut to 127. A zero time uses the full strength at once.
      level = static_cast<int>(255 - (T > 0 ? k / T * S * 2.55 : S * 2.55));
      if (!stopped) ++t.k;
    }
  } else if (t.bRestore) {
    // Runs from the saved level up to 255: from 105, halfway through the time, it is 105 + 75 =
    // 180.
    level = static_cast<int>(T > 0 ? k / T * (255 - t.nSavedLevel) + t.nSavedLevel : 255);
    if (!stopped && t.k < t.nTime) ++t.k;
    if (t.k >= t.nTime) t.bActive = false;
  } else {
    level = static_cast<int>(255 - (T > 0 ? k / T * S * 2.55 : S * 2.55));
    if (!stopped && t.k < t.nTime) ++t.k;
    // At the end of the ramp k stops and the tint holds at its strength, still active. Only a
    // strength of 0 ends it here.
    if (t.k >= t.nTime && t.nStrength == 0) t.bActive = false;
  }
  t.nLevel = std::clamp(level, 0, 255);
  return t.nLevel;
}

}  // namespace zentrel
