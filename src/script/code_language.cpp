/*
 * Evaluates one line of integer code for a current object, reading and writing variables and
 * statuses as it goes. Text walks the string and replaces parentheses and rand calls with their
 * decimal values, calling itself for the inner text. It then hands the flat string to
 * EvaluateFlat, which turns the tokens into terms and reduces them operator by operator. The error
 * flag is shared by every nesting level, so a failure deep inside makes the outer levels return 0
 * at once. Run clears that flag and is the entry point that reports success.
 */
#include "script/code_language.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "objects/chara.h"
#include "objects/world.h"
#include "platform/cp932.h"
#include "platform/dev_log.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "script/commands.h"
#include "script/conditions.h"
#include "script/flow_state.h"
#include "script/script_env.h"
#include "script/status_operations.h"

namespace zentrel {

namespace {

constexpr int32_t kVarLo = -999999, kVarHi = 999999;

// --- tokens -------------------------------------------------------------------------------------

constexpr std::string_view kOperators[] = {"=", "+", "-", "*", "/", "%"};
// The order must match kOperators and kOperatorLevel, because the index OperatorIndex finds in the
// first is used as this enum and to look up the second.
enum : int { kOpAssign = 0, kOpAdd, kOpSub, kOpMul, kOpDiv, kOpMod };
// Precedence level of each operator: 0 first.
constexpr int kOperatorLevel[] = {2, 1, 1, 0, 0, 0};

// Compares the whole token, so operators need spaces around them: "1+2" is no operator and later
// reads as the number 1.
int OperatorIndex(std::string_view token) {
  for (int i = 0; i < 6; ++i)
    if (token == kOperators[i]) return i;
  return -1;
}

struct StatusToken {
  std::string_view name;
  int status;    // character status number
  int charaVar;  // character variable (status 0)
  int coord;     // coordinate kind (statuses 6 and 7)
};

// Several names may share a status number and differ only in the other columns: v1 to v8 are
// status 0 with charaVar 1 to 8, and x_rel, x_abs and x_scr are status 6 with coord 0, 1 and 2.
constexpr StatusToken kStatusTokens[] = {
    {"v1", 0, 1, 0},     {"v2", 0, 2, 0},     {"v3", 0, 3, 0},     {"v4", 0, 4, 0},    {"v5", 0, 5, 0},
    {"v6", 0, 6, 0},     {"v7", 0, 7, 0},     {"v8", 0, 8, 0},     {"hp", 1, 0, 0},    {"sp", 2, 0, 0},
    {"mhp", 3, 0, 0},    {"msp", 4, 0, 0},    {"cid", 5, 0, 0},    {"x_rel", 6, 0, 0}, {"x_abs", 6, 0, 1},
    {"x_scr", 6, 0, 2},  {"y_rel", 7, 0, 0},  {"y_abs", 7, 0, 1},  {"y_scr", 7, 0, 2}, {"z", 8, 0, 0},
    {"mark", 9, 0, 0},   {"sight", 10, 0, 0}, {"power", 11, 0, 0}, {"imp", 12, 0, 0},  {"def", 13, 0, 0},
    {"impd", 14, 0, 0},  {"stop", 15, 0, 0},  {"getsc", 16, 0, 0},
};

const StatusToken* FindStatusToken(std::string_view token) {
  for (const StatusToken& s : kStatusTokens)
    if (s.name == token) return &s;
  return nullptr;
}

constexpr std::string_view kSystemTokens[] = {"time", "scrlx", "scrly", "score", "life"};

// The position in kSystemTokens is itself the system status number passed to the read and store
// calls and compared with kSysLives, so the names can't be reordered freely.
int SystemTokenIndex(std::string_view token) {
  for (int i = 0; i < 5; ++i)
    if (token == kSystemTokens[i]) return i;
  return -1;
}

// Objects written before a ".": -1 not an object; 0 my; 1-4 target slots; 5 pl; 6 sys.
enum : int { kObjMy = 0, kObjPl = 5, kObjSys = 6 };
// Results 1 to 4 are used as m_nTarget[result - 1]. An empty name, as in ".hp", also gives -1.
int ObjectIndex(std::string_view name) {
  if (name == "my") return kObjMy;
  if (name == "tg" || name == "tg1") return 1;
  if (name == "tg2") return 2;
  if (name == "tg3") return 3;
  if (name == "tg4") return 4;
  if (name == "pl") return kObjPl;
  if (name == "sys") return kObjSys;
  return -1;
}

// The decimal number at the start of `s` (a leading minus allowed), held in 32 bits; 0
// when no digit follows.
int32_t LeadingNumber(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // The cap is one above INT32_MAX so that "-2147483648" keeps its exact value; without a minus,
    // the final clamp brings it down to 2147483647. Capping at each digit keeps v small however
    // long the digit run is.
    if (v > int64_t{INT32_MAX} + 1) v = int64_t{INT32_MAX} + 1;  // saturates, never overflows
  }
  if (negative) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// --- terms --------------------------------------------------------------------------------------

enum class TermKind { Constant, Variable, Status, SystemStatus, Operator };

// The value is read once, when the token is finished. The pointers stay beside it so that an
// assignment can still reach the place the value came from.
struct Term {
  TermKind kind = TermKind::Constant;
  int64_t value = 0;
  int op = 0;                  // Operator
  int32_t* var = nullptr;      // Variable
  cChara* object = nullptr;    // Status
  const StatusToken* status = nullptr;
  int system = 0;              // SystemStatus
  // Indices into the term vector, with -1 for no neighbour.
  int prev = -1, next = -1;    // the list as operators reduce it
};

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The lives as the language reads them: 100 while unlimited (0 with behaviour switch 72).
int32_t LivesAsRead(const ScriptEnv& env, int32_t stored) {
  if (stored != kUnlimitedLives) return stored;
  return env.Switch(72) ? 0 : 100;
}

void ShowBox(const char* fmt, std::string_view arg) { ErrorBoxf(fmt, Cp932ToUtf8(arg).c_str()); }

}  // namespace

// --- the evaluator -----------------------------------------------------------------------------

bool CodeEvaluator::Run(std::string_view text) {
  // Only Run resets the flag; after an error, a direct call of EvaluateText or EvaluateFlat
  // returns 0 until Run is called again.
  error_ = false;
  EvaluateText(text);
  return !error_;
}

int32_t CodeEvaluator::EvaluateText(std::string_view text) { return Text(text, 0); }

namespace {

// Index of the ")" that closes the "(" at `open`, counting nested ones; npos when the text
// ends first.
size_t MatchingParen(std::string_view t, size_t open) {
  // The scan starts on the opening parenthesis itself, so depth is 1 after the first character and
  // returns to 0 at its partner.
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i] == '(') ++depth;
    else if (t[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Inner texts are evaluated completely, assignments included, before the flat text around them
// reads anything. In "C1 = (C2 = 5) + C2" the outer text becomes "C1 = 5 + C2" and reads C2 as 5,
// so C1 gets 10.
int32_t CodeEvaluator::Text(std::string_view t, int depth) {
  if (error_) return 0;
  if (depth > kCodeMaxNesting) {
    ZLOG(Script, Warn, "code: parentheses nested deeper than %d", kCodeMaxNesting);
    Fail();
    return 0;
  }
  // The text with its parentheses and calls replaced by their values; everything before
  // `word` is final, the current word starts there.
  std::string out;
  out.reserve(t.size());
  size_t word = 0;
  size_t i = 0;
  while (i < t.size()) {
    const char ch = t[i];
    if (ch == ' ') {
      out.push_back(ch);
      word = out.size();
      ++i;
      continue;
    }
    if (ch != '(') {
      out.push_back(ch);
      ++i;
      continue;
    }
    const size_t close = MatchingParen(t, i);
    // Nothing has been written since the last space, so this parenthesis groups. Its value is
    // pasted as text and `word` stays put: "(2 + 3) * 4" becomes "5 * 4", while in "(2)3" the
    // digits join to "23".
    if (out.size() == word) {
      // A parenthesis at the start of a word.
      if (close == std::string_view::npos) {
        ErrorBoxf("%s", kCodeNoCloseParen);
        Fail();
        return 0;
      }
      const int32_t v = Text(t.substr(i + 1, close - i - 1), depth + 1);
      if (error_) return 0;
      out += std::to_string(v);
      i = close + 1;
      continue;
    }
    // The word before the parenthesis names a function.
    const std::string name = out.substr(word);
    if (name != "rand") {
      out.push_back(ch);  // not a function: left for the flat text
      ++i;
      continue;
    }
    if (close == std::string_view::npos) {
      ShowBox(kCodeFunctionNoCloseParen, name);
      Fail();
      return 0;
    }
    // The arguments, split at the commas outside nested parentheses.
    std::vector<int32_t> args;
    const std::string_view inside = t.substr(i + 1, close - i - 1);
    int nest = 0;
    size_t start = 0;
    // Runs one step past the end so that the last argument is closed without a comma after it.
    for (size_t k = 0; k <= inside.size(); ++k) {
      if (k < inside.size()) {
        if (inside[k] == '(') ++nest;
        else if (inside[k] == ')') --nest;
        if (inside[k] != ',' || nest != 0) continue;
      }
      const std::string_view arg = inside.substr(start, k - start);
      // An argument of no characters is dropped, but one made of spaces evaluates to 0: "rand(1,)"
      // has one argument and fails, "rand(1, )" has 1 and 0.
      if (!arg.empty()) {
        args.push_back(Text(arg, depth + 1));
        if (error_) return 0;
      }
      start = k + 1;
    }
    if (args.size() != 2) {
      ShowBox(kCodeFunctionBadArgs, name);
      Fail();
      return 0;
    }
    const int32_t v = EnvOf(c_).random.Next(args[0], args[1]);
    // Cuts the function name off the output so that the number stands in its place.
    out.resize(word);
    out += std::to_string(v);
    i = close + 1;
  }
  return EvaluateFlat(out);
}

int32_t CodeEvaluator::EvaluateFlat(std::string_view text) {
  if (error_) return 0;
  ScriptEnv& env = EnvOf(c_);
  cObjectWorld& world = c_.World();
  std::vector<Term> terms;
  int object = kObjMy;  // the object of the next token

  // Makes a term of a finished token; false after an error.
  auto finish = [&](std::string_view token) -> bool {
    // Runs of spaces give empty tokens. Returning before the object is reset lets "pl. hp" still
    // read the hero's hp.
    if (token.empty()) return true;
    const int obj = object;
    object = kObjMy;
    Term term;
    // Tested before numbers, so a lone "-" is an operator while "-3" is a constant.
    if (const int op = OperatorIndex(token); op >= 0) {
      term.kind = TermKind::Operator;
      term.op = op;
      terms.push_back(term);
      return true;
    }
    // The object is resolved before the token is classified, so an empty target slot fails even
    // "tg.C5", where the variable doesn't depend on the object.
    cChara* target = nullptr;
    if (obj == kObjMy) {
      target = &c_;
    } else if (obj >= 1 && obj <= 4) {
      const int id = c_.m_nTarget[obj - 1];
      target = id != 0 ? world.FindByIdentity(id) : nullptr;
      if (target == nullptr) return false;  // an empty target slot: no box
    } else if (obj == kObjPl) {
      target = world.Hero();
      if (target == nullptr) return false;
    }
    // The first letter alone decides, and case matters: "Score" is stage variable 0 because no
    // digits follow the S, while "score" is the system status.
    if (token[0] == 'C' || token[0] == 'S') {
      std::vector<int32_t>& list = token[0] == 'C' ? env.CommonVar() : env.vStageVar;
      term.kind = TermKind::Variable;
      term.var = &At(list, LeadingNumber(token.substr(1)));
      term.value = *term.var;
    } else if (const StatusToken* st = FindStatusToken(token)) {
      if (target == nullptr) return false;  // a character status of the system: no box
      term.kind = TermKind::Status;
      term.object = target;
      term.status = st;
      int32_t v = 0;
      bool ok = true;
      if (st->status == 6) ok = ToCoordX(*target, st->coord, &c_, v);
      else if (st->status == 7) ok = ToCoordY(*target, st->coord, 0, &c_, v);
      else if (st->status == 10) v = target->m_nSight;
      else ok = ReadStatus(target, st->status, st->charaVar, 0, 0, &c_, v);
      if (!ok) return false;
      term.value = v;
    } else if (const int sys = SystemTokenIndex(token); sys >= 0) {
      term.kind = TermKind::SystemStatus;
      term.system = sys;
      int32_t v = 0;
      if (!ReadSystemStatusValue(c_, sys, v)) return false;
      term.value = sys == kSysLives ? LivesAsRead(env, v) : v;
    } else {
      // Anything unrecognised ends here as a number, without an error: "12ab" gives 12 and "abc"
      // gives 0.
      term.value = LeadingNumber(token);
    }
    terms.push_back(term);
    return true;
  };

  size_t begin = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '.') {
      const std::string_view name = text.substr(begin, i - begin);
      object = ObjectIndex(name);
      // Every "." ends an object name, so "1.5" fails here with the name "1".
      if (object < 0) {
        ShowBox(kCodeUnknownObject, name);
        Fail();
        return 0;
      }
      begin = i + 1;
      continue;
    }
    if (i < text.size() && text[i] != ' ') continue;
    if (!finish(text.substr(begin, i - begin))) {
      Fail();
      return 0;
    }
    begin = i + 1;
  }
  if (terms.empty()) return 0;

  // Operators by level, each level from the left. Behaviour switch 59 keeps the right
  // operand in the list after each operator (1 + 2 + 3 then gives 5).
  const bool keepRight = env.Switch(59);
  for (size_t k = 0; k < terms.size(); ++k) {
    terms[k].prev = static_cast<int>(k) - 1;
    terms[k].next = k + 1 < terms.size() ? static_cast<int>(k) + 1 : -1;
  }
  int head = 0;
  bool computed = false;
  int64_t last = 0;
  // Takes a term out of the list only; it stays in the vector, so indices and references to other
  // terms remain valid during the reduction.
  auto unlink = [&](int n) {
    Term& t = terms[static_cast<size_t>(n)];
    if (t.prev >= 0) terms[static_cast<size_t>(t.prev)].next = t.next;
    else head = t.next;
    if (t.next >= 0) terms[static_cast<size_t>(t.next)].prev = t.prev;
  };
  for (int level = 0; level <= 2; ++level) {
    for (int n = head; n >= 0;) {
      Term& opTerm = terms[static_cast<size_t>(n)];
      if (opTerm.kind != TermKind::Operator || kOperatorLevel[opTerm.op] != level) {
        n = opTerm.next;
        continue;
      }
      const int ia = opTerm.prev, ib = opTerm.next;
      // There is no unary minus: in "C1 = - 3" the left neighbour of "-" is the "=", so the
      // evaluation fails without a box.
      if (ia < 0 || ib < 0 || terms[static_cast<size_t>(ia)].kind == TermKind::Operator ||
          terms[static_cast<size_t>(ib)].kind == TermKind::Operator) {
        ZLOG(Script, Debug, "code: an operator without two operands");
        Fail();
        return 0;
      }
      Term& a = terms[static_cast<size_t>(ia)];
      const Term& b = terms[static_cast<size_t>(ib)];
      int64_t r = 0;
      // Operands always fit in 32 bits, so the 64-bit sums and products can't overflow before
      // Clamp32 saturates them.
      switch (opTerm.op) {
        case kOpAdd: r = Clamp32(a.value + b.value); break;
        case kOpSub: r = Clamp32(a.value - b.value); break;
        case kOpMul: r = Clamp32(a.value * b.value); break;
        case kOpDiv:
        case kOpMod:
          if (b.value == 0) {
            // The box shows the flat text, with parentheses already replaced: "10 / (5 - 5)"
            // appears as "10 / 0".
            ShowBox(kCodeDivisionByZero, text);
            Fail();
            return 0;
          }
          // Dividing INT32_MIN by -1 gives INT32_MIN, since the true quotient doesn't fit in 32
          // bits. Other divisions truncate toward zero: -7 / 2 is -3 and -7 % 2 is -1.
          if (b.value == -1) r = opTerm.op == kOpDiv ? (a.value == INT32_MIN ? INT32_MIN : -a.value) : 0;
          else r = opTerm.op == kOpDiv ? a.value / b.value : a.value % b.value;
          break;
        default: {  // assignment
          if (a.kind == TermKind::Variable) {
            // The result is the clamped value, not the operand: "C1 = 2000000" stores and yields
            // 999999.
            r = std::clamp<int64_t>(b.value, kVarLo, kVarHi);
            *a.var = static_cast<int32_t>(r);
          } else if (a.kind == TermKind::Status) {
            StatusWrite how;
            how.charaVar = a.status->charaVar;
            how.coordKind = a.status->coord;
            how.refPoint = env.Switch(88) ? 0 : 2;
            how.current = &c_;
            int32_t stored = 0;
            StoreCharaStatus(*a.object, a.status->status, b.value, how, stored);
            r = stored;
          } else if (a.kind == TermKind::SystemStatus) {
            int32_t stored = 0;
            StoreSystemStatus(c_, a.system, b.value, stored);
            r = a.system == kSysLives ? LivesAsRead(env, stored) : stored;
          } else {
            // Reached by chained assignments too. With switch 59 off, "C1 = C2 = 3" first sets C1
            // to the old C2; the result is a constant, so the second "=" has nothing to write to.
            ErrorBoxf("%s", kCodeBadAssignment);
            Fail();
            return 0;
          }
          break;
        }
      }
      last = r;
      computed = true;
      // The result takes the left operand's place.
      a.kind = TermKind::Constant;
      a.value = r;
      unlink(n);
      // When the right operand stays, "1 + 2 + 3" becomes "3 2 + 3" after the first step, and the
      // second "+" finds the 2 on its left.
      if (!keepRight) unlink(ib);
      n = a.next;
    }
  }
  // The result is that of the operator computed last, not of the last term: "1 + 2 7 * 2" computes
  // 14 first and returns 3. Without operators the last term counts, so "3 4" gives 4.
  if (computed) return static_cast<int32_t>(last);
  int tail = head;
  while (tail >= 0 && terms[static_cast<size_t>(tail)].next >= 0) tail = terms[static_cast<size_t>(tail)].next;
  return tail >= 0 ? Clamp32(terms[static_cast<size_t>(tail)].value) : 0;
}

int RunCode(std::string_view text, cChara& c) {
  CodeEvaluator e(c);
  return e.Run(text) ? 1 : 0;
}

CmdResult ExecuteCode(cChara& self, cFlowState*, cCmdState& cs) {
  // The command's text is the object's own copy; an evaluation never changes it.
  const std::string text = cs.m_pCmd->m_szText;
  // The success value isn't passed on: a failed text ends this evaluation, and the command returns
  // the same default result either way.
  RunCode(text, self);
  return CmdResult{};
}

}  // namespace zentrel
