// A small builder of stages for tests, benchmarks and the demo generator (make-demo).
//
//   StageBuilder b(40, 15);                       // 40 x 15 blocks, a solid block and an
//   b.Floor()                                     // enemy in the stage palette
//    .Hero(2, 13)
//    .Chara(20, 13).Flow(MakeFlow(0, {Cmd(2).Time(10), Cmd(1).Time(5)}))
//    .Item(10, 12);
//   std::vector<uint8_t> file = b.Bytes();        // a stage file of the current format
//   b.Bytes(500);                                 // the same stage written as format 500
//
// Palette entries made by the builder: blocks 1 (solid, graphic 1) and 2 (passable,
// graphic 2); characters 1 (computer enemy, graphic 1, side 2) and 2 (the hero's
// definition: operated by the player, graphic 1, side 1); item 1 (graphic 1).
// Placed objects are full copies of a palette entry with its cell.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/record.h"
#include "stage/stage.h"

namespace zentrel {

// A record written as a whole file (version header + body) in format `version` (the
// record stream's own per-version layout), through its own Save (a cStage applies its own
// normal form first).
std::vector<uint8_t> RecordFileBytes(cRecord& record, int version = kFormatVersion);
// Only the body, without header.
std::vector<uint8_t> RecordBodyBytes(cRecord& record, int version = kFormatVersion);

// A command with a fluent setter or two; params are resized to the type's length.
struct CmdBuilder {
  cCmd cmd;
  CmdBuilder& Time(int tenths) {
    cmd.m_nTime = static_cast<int16_t>(tenths);
    return *this;
  }
  CmdBuilder& NoWait() {
    cmd.m_bNoWait = 1;
    return *this;
  }
  CmdBuilder& Param(size_t k, int32_t value) {
    if (k >= cmd.m_vParam.size()) cmd.m_vParam.resize(k + 1, 0);
    cmd.m_vParam[k] = value;
    return *this;
  }
  CmdBuilder& Text(std::string text) {
    cmd.m_szText = std::move(text);
    return *this;
  }
  CmdBuilder& Move(const cEdMove& move) {
    cmd.m_spMove = std::make_shared<cEdMove>(move);
    return *this;
  }
  operator cCmd() const { return cmd; }
};

// A character command of `type` (movement types get a default cEdMove, shots and swords a
// default cEdShot, "フローの操作" a condition list).
CmdBuilder Cmd(int type, std::vector<int32_t> params = {});
// An item command (set 1).
CmdBuilder ItemCmd(int type, std::vector<int32_t> params = {});

// A flow with the given trigger and commands.
cFlow MakeFlow(int trigger, std::initializer_list<cCmd> commands, int flowId = 0);
// A key step: the key pattern held, for any length. Patterns: 1 left, 2 right, 11… buttons 1….
cKeyCond HeldKey(int pattern);

class StageBuilder {
 public:
  StageBuilder(int width = 40, int height = 15);

  StageBuilder& Name(const std::string& name);
  // Fills a row (default: the last row) with palette block `block`.
  StageBuilder& Floor(int row = -1, int block = 1);
  StageBuilder& Block(int column, int row, int block = 1);
  // Places the hero (palette character 2) at a cell.
  StageBuilder& Hero(int column, int row);
  // Places a character (palette character `chara`, default the enemy).
  StageBuilder& Chara(int column, int row, int chara = 1);
  // Adds a flow to the character placed last.
  StageBuilder& Flow(const cFlow& flow);
  // Edits the character placed last.
  StageBuilder& EditChara(const std::function<void(cCharaDef&)>& edit);
  StageBuilder& Item(int column, int row, int item = 1);
  StageBuilder& Edit(const std::function<void(cStage&)>& edit);

  cStage& Stage() { return stage_; }
  // The stage file in format `version` (written through the record stream's own
  // per-version registration), end marker included from 173 on. The stage is written as
  // given (not normalized), so tests can also write what only a damaged file holds.
  std::vector<uint8_t> Bytes(int version = kFormatVersion);
  bool SaveTo(const std::string& path, int version = kFormatVersion);

 private:
  cStage stage_;
};

}  // namespace zentrel
