/*
 * Keeps the list of running effect animations: records are appended with their own frame player,
 * stepped once per call, and dropped in the call where their player finishes.
 */
#include "objects/effect_records.h"

#include <algorithm>
#include <climits>

#include "data/database.h"
#include "platform/fatal.h"

namespace zentrel {

void AddEffectRecord(StageEffects& fx, const cDatabase& db, int number, double x, double y, int width, int height,
                     bool scaled, bool stopAnimation) {
  if (db.m_lstEffectTable.empty()) return;
  const FrameTable& table = At(db.m_lstEffectTable, number);
  EffectRecord r;
  // Stores the entry that really plays: with 5 tables, number 7 becomes 0, so the cell size below
  // matches the picture.
  r.number = number >= 0 && static_cast<size_t>(number) < db.m_lstEffectTable.size() ? number : 0;
  r.x = x;
  r.y = y;
  r.width = width;
  r.height = height;
  r.scaled = scaled;
  if (static_cast<size_t>(r.number) < db.m_lstEffect.size()) {
    r.cellWidth = db.m_lstEffect[static_cast<size_t>(r.number)].m_nCellWidth;
    r.cellHeight = db.m_lstEffect[static_cast<size_t>(r.number)].m_nCellHeight;
  }
  r.stopAnimation = stopAnimation;
  // The table is copied into the player as its only sequence.
  r.player.Load({table}, 0);
  r.cell = r.player.Cell();
  fx.records.push_back(std::move(r));
  ++fx.recordsAdded;
}

void AdvanceEffectRecords(StageEffects& fx, bool stopped) {
  for (EffectRecord& r : fx.records) {
    // A table holding only its closing entry has no frames.
    if (r.player.Cell() == FramePlayer::kFinished) {
      r.cell = FramePlayer::kFinished;
      continue;
    }
    r.cell = (r.stopAnimation || !stopped) ? r.player.Step() : r.player.Cell();
  }
  // Erasing waits until the loop is over, since removal would invalidate its iteration.
  std::erase_if(fx.records, [](const EffectRecord& r) { return r.cell == FramePlayer::kFinished; });
}

int EffectAnimationFrames(const cDatabase& db, int number) {
  if (db.m_lstEffectTable.empty()) return 0;
  // Negative cells are control codes and add nothing; for -3 the duration field is a sequence
  // number, not time.
  long long frames = 0;
  for (const FrameEntry& e : At(db.m_lstEffectTable, number))
    if (e.cell >= 0 && e.duration > 0) frames += e.duration;
  return static_cast<int>(std::min<long long>(frames, INT_MAX));
}

}  // namespace zentrel
