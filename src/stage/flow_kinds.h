// The numbers a stored flow and its commands use for their kinds: command sets, command
// types and flow triggers. The records keep plain integers (cCmd::m_nSet, cCmd::m_nType,
// cFlow::m_nTrigger, as read from files); code compares through these names, converting a
// stored number with the checked helpers here and in stage/flow_records.h.
#pragma once

#include <cstdint>

namespace zentrel {

// cCmd::m_nSet.
enum class CommandSet : int8_t {
  Chara = 0,  // a command of a character's flow
  Item = 1,   // a command of an item's pick-up list
};

// The character command types (cCmd::m_nType of a character command). An item command's
// type 2-24 runs as the character type kItemCommandTypeOffset higher.
enum class CommandType : int8_t {
  Unknown = -1,          // no type of the tables (item types 0 and 1, numbers the editor never writes)
  None = 0,              // does nothing
  Wait = 1,              // only takes its time
  StraightMove = 2,      // straight movement: by a direction or towards a point
  GroundTurnMove = 3,    // walks, turning back at walls and ledges
  CircleMove = 4,        // circle movement
  ChargeMove = 5,        // charge movement towards a target
  HomingMove = 6,        // homing movement after a target
  DodgeMove = 7,         // dodges the screen edges
  StopMove = 8,          // stops every movement
  Turn = 9,              // sets the facing direction
  Jump = 10,             // jumps
  Shot = 11,             // shot
  Sword = 12,            // sword
  BlockSummon = 13,      // block summon
  CharaSummon = 14,      // character summon
  ItemSummon = 15,       // item summon
  FlowOperation = 16,    // starts, ends, pauses or deletes flows
  StageClear = 17,       // stage clear
  GameWait = 18,         // game wait
  Message = 19,          // message
  Warp = 20,             // warp
  TargetSetting = 21,    // target setting
  StatusOperation = 22,  // status operation
  StatusOperation2 = 23, // status operation 2
  Vanish = 24,           // vanish
  ItemPickUp = 25,       // item pick-up
  GraphicChange = 26,    // graphic change
  AnimeSetChange = 27,   // animation set change
  Animation = 28,        // animation
  Effect = 29,           // effect
  CharaEffect = 30,      // character effect
  ScreenEffect = 31,     // screen effect
  Picture = 32,          // picture
  ScreenColour = 33,     // screen colour
  Background = 34,       // background
  SoundEffect = 35,      // sound effect
  Music = 36,            // music
  Code = 37,             // code
  Arrangement = 38,      // arrangement: changes the next command's parameters by variables
  Loop = 39,             // repeats the commands after it (expanded when flows are built)
};
inline constexpr int kCommandTypeCount = static_cast<int>(CommandType::Loop) + 1;

// The item command types that are not character types (cCmd::m_nType of an item command).
enum class ItemCommandType : int8_t {
  None = 0,        // does nothing
  FlowChange = 1,  // adds, replaces or deletes flows of the hero
};
// An item command of type 2-24 runs as the character command type this much higher.
inline constexpr int kItemCommandTypeOffset = 15;

// The command type a stored number names: Unknown for a number outside 0-39.
constexpr CommandType ToCommandType(int number) {
  return number >= 0 && number < kCommandTypeCount ? static_cast<CommandType>(number) : CommandType::Unknown;
}
constexpr bool IsKnown(CommandType type) { return type >= CommandType::None && type <= CommandType::Loop; }
constexpr int Number(CommandType type) { return static_cast<int>(type); }

// The flow triggers the program raises (cFlow::m_nTrigger). A stored trigger is kept as
// its number: every value 0-255 is a FlowTrigger, and a number that names none of these
// belongs to flows that no event starts.
enum class FlowTrigger : uint8_t {
  Always = 0,           // every processing step while the character is in play
  Damage = 1,           // hit by an attack whose power is not 0
  DamageDealt = 2,      // ... and the damage was 1 or more
  Impact = 3,           // hit by an attack whose impact is not 0
  ImpactApplied = 4,    // ... and an impact was applied
  Death = 5,            // the character died (its dying pass runs only these flows)
  TouchChara = 6,       // touched a character of another side
  TouchBlockChara = 7,  // touched a block character
  OnBlockChara = 8,     // standing on a block character
  ShotHit = 9,          // hit by a shot or sword (also a harmless one)
  TouchItem = 10,       // the hero touched an item
  Block = 11,           // stopped by a block on any side
  BlockLeftRight = 12,  // stopped by a block on the left or right
  BlockLeft = 13,       // stopped by a block on the left
  BlockRight = 14,      // stopped by a block on the right
  BlockTopBottom = 15,  // stopped by a block above or below
  BlockTop = 16,        // stopped by a block above (head contact)
  BlockBottom = 17,     // landed on a block
  RiddenByHero = 18,    // the hero stands on this character
  RiddenByChara = 19,   // a character stands on this character
  AttackDamage = 20,         // its attack (shot, sword, attack character) hit with power not 0
  AttackDamageDealt = 21,    // ... and the damage was 1 or more
  AttackImpact = 22,         // its attack hit with impact not 0
  AttackImpactApplied = 23,  // ... and an impact was applied
  AttackHit = 24,            // its attack hit or touched a character, whatever the power
  BeforeStart = 25,     // once while the stage is set up, before it starts
};
constexpr int Number(FlowTrigger trigger) { return static_cast<int>(trigger); }

}  // namespace zentrel
