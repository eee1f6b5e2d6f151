// The code language of "コードの実行" (type 37): one integer expression with assignments,
// written in the command's text, for example
//   my.v1 = (tg.hp + 10) * 2
//   C5 = rand(1, 6)
//   sys.score = sys.score + 100
// Tokens are separated by spaces. Objects written before a "." are my (the current
// object, also when none is written), tg / tg1 … tg4 (target slots 1-4), pl (the hero)
// and sys (the system). C<n> and S<n> are common and stage variables; v1 … v8, hp, sp,
// mhp, msp, cid, x_rel, x_abs, x_scr, y_rel, y_abs, y_scr, z, mark, sight, power, imp,
// def, impd, stop, getsc are character statuses; time, scrlx, scrly, score, life are
// system statuses. Operators: * / % first, then + -, then =, each level from the left.
// A parenthesis or the function rand(a, b) counts only at the start of a word (after a
// space or at the start of the text): "my.hp = (my.hp + 1)" uses the parenthesis, while
// in "my.hp=(my.hp + 1)" the whole word before it is taken for a function name.
//
// Texts come from stage files: every text evaluates in bounded time and memory, errors
// show their box and stop the evaluation (assignments already made stay).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/command_exec.h"

namespace zentrel {

class cChara;

// Box texts of the language's errors (printf formats where they take a value).
inline constexpr const char* kCodeNoCloseParen = "\")\"が見つかりません！";
inline constexpr const char* kCodeFunctionNoCloseParen = "関数 %s で\")\"が見つかりません！";
inline constexpr const char* kCodeFunctionBadArgs = "関数 %s の引数が不正です！";
inline constexpr const char* kCodeUnknownObject = "オブジェクト \"%s.\" が認識できません！";
inline constexpr const char* kCodeDivisionByZero = "0除算が行われました！(%s)";
inline constexpr const char* kCodeBadAssignment = "代入先が不正です！";

// Parentheses nested deeper than this are an error (without a box).
inline constexpr int kCodeMaxNesting = 64;

// One evaluation of a code text for the current object `c`. The text is in the stage's
// encoding (CP932); box texts show it in UTF-8.
class CodeEvaluator {
 public:
  explicit CodeEvaluator(cChara& c) : c_(c) {}

  // Runs the whole text: true on success, false after an error.
  bool Run(std::string_view text);
  // Parentheses and functions, then the flat text (0 after an error).
  int32_t EvaluateText(std::string_view text);
  // Tokens and operators of a text without parentheses (0 after an error).
  int32_t EvaluateFlat(std::string_view text);
  bool Failed() const { return error_; }

 private:
  int32_t Text(std::string_view text, int depth);
  void Fail() { error_ = true; }

  cChara& c_;
  bool error_ = false;
};

// Runs code text `text` for the current object: 1 on success, 0 after an error.
int RunCode(std::string_view text, cChara& c);

// Executor of type 37: runs the command's text at every step of its time.
CmdResult ExecuteCode(cChara& self, cFlowState* flow, cCmdState& cmd);

}  // namespace zentrel
