/*
 * Plays frame tables step by step and picks the cell number a character shows. FramePlayer walks
 * the tables and resolves their negative codes; RebuildSlots and StartCommandAnime fill players
 * with tables from the database and keep them in CharaAnim. AdvanceAnim moves the chosen base slot
 * and the unpaused command animations on by one step, and ShownCell then reads the result without
 * changing it, a command animation covering the base slot. ChooseBaseSlot has to run before
 * AdvanceAnim for a new state to show in the same step.
 */
#include "objects/chara_anim.h"

#include <algorithm>
#include <climits>

#include "objects/chara.h"
#include "platform/fatal.h"

namespace zentrel {

// --- frame player ------------------------------------------------------------------------------

void FramePlayer::Load(std::vector<FrameTable> sequences, int start) {
  sequences_ = std::move(sequences);
  seq_ = start;
  index_ = 0;
  counter_ = 0;
  Settle();
}

// Null doubles as the finished state: Settle ends a player by leaving seq_ outside the list.
const FrameTable* FramePlayer::Table() const {
  if (seq_ < 0 || static_cast<size_t>(seq_) >= sequences_.size()) return nullptr;
  return &sequences_[static_cast<size_t>(seq_)];
}

void FramePlayer::Settle() {
  // Every code moves to another entry; a table made only of codes would loop for ever, so
  // the walk is bounded and such a table ends as finished.
  for (int guard = 0; guard < 64; ++guard) {
    const FrameTable* t = Table();
    if (t == nullptr || t->empty()) return;
    if (index_ >= static_cast<int>(t->size())) index_ = static_cast<int>(t->size()) - 1;  // the last frame holds
    const FrameEntry& e = (*t)[static_cast<size_t>(index_)];
    switch (e.cell) {
      // Goes back one entry and stops there. When that frame's time runs out again the walk
      // returns to this code, so the frame before a -1 holds.
      case -1: index_ = index_ > 0 ? index_ - 1 : 0; return;
      case -2:
        if (index_ == 0) return;
        index_ = 0;
        break;
      case -3:
        // For this code the duration field is a sequence number, not a time.
        seq_ = e.duration;
        index_ = 0;
        if (Table() == nullptr) return;  // no such sequence: finished
        break;
      default: return;
    }
  }
  seq_ = -1;  // unresolvable: finished
}

int FramePlayer::Cell() const {
  const FrameTable* t = Table();
  // A player that was never loaded shows cell 0; one whose sequence number left the list reports
  // kFinished.
  if (t == nullptr) return sequences_.empty() ? 0 : kFinished;
  if (t->empty()) return 0;
  const int cell = (*t)[static_cast<size_t>(index_)].cell;
  return cell < 0 && cell != kFinished ? 0 : cell;
}

int FramePlayer::Step() {
  const FrameTable* t = Table();
  if (t == nullptr || t->empty()) return Cell();
  const FrameEntry& e = (*t)[static_cast<size_t>(index_)];
  if (e.cell == kFinished) return kFinished;
  ++counter_;
  // A duration of 3 lasts three steps, the third moving on; 0 or less still takes one step.
  if (counter_ >= e.duration) {
    counter_ = 0;
    ++index_;
    Settle();
  }
  return Cell();
}

// --- animation ---------------------------------------------------------------------------------

namespace {

// A slot's frames as a player table; basic animations loop when they run off their end.
FrameTable SlotTable(const cDbAnime& slot) {
  FrameTable t;
  t.reserve(slot.m_lstFrame.size() + 1);
  for (const cDbAnimeFrame& f : slot.m_lstFrame) {
    // A jump's sequence number must stay unscaled. Other durations become player steps, 10 giving
    // 60, in 64 bits so that the clamp below sees the true product.
    long long d = f.m_nCell == -3 ? f.m_nDuration : static_cast<long long>(f.m_nDuration) * 6;
    if (d > INT_MAX) d = INT_MAX;
    if (d < INT_MIN) d = INT_MIN;
    t.push_back({f.m_nCell, static_cast<int32_t>(d), f.m_nMark != 0 ? 1 : 0});
  }
  // Cells 4, 5 become 4, 5, -2. Without the added code Settle would hold the last frame instead of
  // looping.
  if (!t.empty() && t.back().cell >= 0) t.push_back({-2, 0, 0});
  return t;
}

}  // namespace

void RebuildSlots(CharaAnim& anim, const cDatabase& db, int n, bool force) {
  if (!force && n == anim.set) return;
  anim.set = n;
  anim.slots.clear();
  if (db.m_lstAnimeSet.empty()) return;
  const cDbAnimeSet& set = At(db.m_lstAnimeSet, n);
  std::vector<FrameTable> tables;
  tables.reserve(set.m_lstAnime.size());
  for (const cDbAnime& slot : set.m_lstAnime) tables.push_back(SlotTable(slot));
  anim.slots.resize(tables.size());
  // Each slot gets a copy of all the tables, not just its own, because a -3 code may jump to
  // another slot's sequence.
  for (size_t i = 0; i < tables.size(); ++i) anim.slots[i].Load(tables, static_cast<int>(i));
}

void StartCommandAnime(CharaAnim& anim, const cDatabase& db, const CommandAnimeStart& start) {
  if (db.m_lstAnimeTable.empty()) return;
  FrameTable table = At(db.m_lstAnimeTable, start.anime);
  // A held animation shows its loop point's frame for the command's whole time.
  if (start.hold && start.commandFrames > 1 && !table.empty()) {
    for (FrameEntry& e : table) {
      if (e.noInterrupt == 0) continue;
      // Only the first marked entry is stretched, in this local copy: duration 6 with 30 command
      // frames becomes 35.
      const long long d = static_cast<long long>(e.duration) + (start.commandFrames - 1);
      e.duration = static_cast<int32_t>(std::min<long long>(d, INT_MAX));
      break;
    }
  }
  CommandAnime a;
  a.anime = start.anime;
  a.serial = start.serial;
  a.remaining = start.length;
  a.hold = start.hold;
  std::vector<FrameTable> sequences;
  sequences.push_back(std::move(table));
  a.player.Load(std::move(sequences), 0);
  for (int i = 0; i < start.skip && !a.player.Finished(); ++i) a.player.Step();
  // Newest goes first; ShownCell relies on this order.
  anim.commands.insert(anim.commands.begin(), std::move(a));
}

void RemoveCommandAnimes(CharaAnim& anim, int serial) {
  std::erase_if(anim.commands, [serial](const CommandAnime& a) { return a.serial == serial; });
}

void RemoveCommandAnimesOf(CharaAnim& anim, int animeNumber) {
  std::erase_if(anim.commands, [animeNumber](const CommandAnime& a) { return a.anime == animeNumber; });
}

void PauseCommandAnimes(CharaAnim& anim, int serial, bool paused) {
  for (CommandAnime& a : anim.commands)
    if (a.serial == serial) a.paused = paused;
}

void ChooseBaseSlot(CharaAnim& anim, const cChara& c, int requested) {
  if (requested >= 0) {
    anim.baseSlot = requested;
    return;
  }
  // While inertia lasts, the slot chosen earlier stays.
  if (c.m_dInertiaX != 0 || c.m_dInertiaY != 0) return;
  anim.baseSlot = c.m_bFlying ? kSlotFly : kSlotStand;
}

void AdvanceAnim(CharaAnim& anim) {
  // Other slots stand still and resume at their old frame when chosen again.
  if (anim.baseSlot >= 0 && static_cast<size_t>(anim.baseSlot) < anim.slots.size())
    anim.slots[static_cast<size_t>(anim.baseSlot)].Step();
  for (size_t i = 0; i < anim.commands.size();) {
    CommandAnime& a = anim.commands[i];
    if (a.paused) {
      ++i;
      continue;
    }
    if (a.player.Step() == FramePlayer::kFinished) {
      anim.commands.erase(anim.commands.begin() + static_cast<long>(i));
      continue;
    }
    // Reaching 0 removes nothing; the count runs on below 0, and ShownCell ranks entries by it.
    --a.remaining;
    ++i;
  }
}

int CurrentCell(CharaAnim& anim, bool advance) {
  if (advance) AdvanceAnim(anim);
  return ShownCell(anim);
}

int ShownCell(const CharaAnim& anim) {
  const FramePlayer* base = anim.baseSlot >= 0 && static_cast<size_t>(anim.baseSlot) < anim.slots.size()
                                ? &anim.slots[static_cast<size_t>(anim.baseSlot)]
                                : nullptr;
  // The command animation shown: held entries whose time is up win over the others; among
  // the rest the one with the least time left, or else the newest.
  const CommandAnime* chosen = nullptr;
  int a = INT_MAX;
  bool mode = false;
  for (const CommandAnime& e : anim.commands) {
    if (e.paused) continue;
    const int r = e.remaining;
    if (mode) {
      if (r <= 0 && a <= 0 && a < r) {
        chosen = &e;
        a = r;
      }
    } else if (e.hold) {
      // Two expired held entries switch the mode: from then on the one closest to 0 replaces the
      // choice. Held entries with 5, -1, -4, -2 left are chosen in turn, ending at -2.
      if (r <= 0 && a <= 0) {
        chosen = &e;
        a = r;
        mode = true;
      } else if (r < a) {
        chosen = &e;
        a = r;
      }
    } else if (chosen == nullptr) {
      chosen = &e;
      // Staying at INT_MAX lets a later held entry with less time left still take over.
      a = INT_MAX;
    }
  }
  if (chosen) return chosen->player.Cell();
  return base ? base->Cell() : 0;
}

// The offsets add up, so a flying, invincible definition gets both. The flags come from the
// definition, not from the running state such as m_bFlying.
int CellOffset(const cChara& c, const cDatabase& db) {
  const cCharaDef& d = c.Def();
  long long o = d.m_nCellBase;
  const cDbAnimeSet* set = nullptr;
  if (!db.m_lstAnimeSet.empty()) {
    const int n = d.m_nAnimeSet;
    set = n >= 0 && static_cast<size_t>(n) < db.m_lstAnimeSet.size() ? &db.m_lstAnimeSet[static_cast<size_t>(n)]
                                                                      : &db.m_lstAnimeSet[0];
  }
  if (set) {
    if (d.m_nFlying != 0) o += set->m_nOffset3;
    if (d.m_bBlockChara != 0) o += set->m_nOffset2;
    if (d.m_bInvincible != 0) o += set->m_nOffset1;
  }
  // Within these bounds the result times 64 still fits an int.
  if (o > INT_MAX / 64) o = INT_MAX / 64;
  if (o < INT_MIN / 64) o = INT_MIN / 64;
  return static_cast<int>(o);
}

}  // namespace zentrel
