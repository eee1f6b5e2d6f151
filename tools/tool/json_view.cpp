/*
 * Reads one record-stream file and prints its content as indented JSON. RunInspect chooses a kind
 * by its name or by the file's name, opens the bytes as a reader and lets the kind's function load
 * the data and describe it to a JsonVisitor, which builds the tree below the root object. Load
 * errors stay in the reader and are checked before the tree is printed, so a failed load gives
 * messages on standard error and no JSON.
 */
#include "json_view.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "project_view.h"
#include "platform/cp932.h"

namespace zentrel::tool {

namespace {

using Json = nlohmann::ordered_json;

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte characters in a file
// name pass through untouched.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Accepts both separators: "data\System.dat" and "data/System.dat" give "System.dat". A path
// without a separator comes back whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies the bytes instead of casting the pointer, so p needs no particular alignment for T.
template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Element i starts i * f.size bytes after f.data, so f.size is the size of one element, not of the
// whole array. Signed values leave the first switch and are read by the second. An integer size
// other than 1, 2 or 4 is read as 8 bytes.
Json FieldValue(const FieldEntry& f, int32_t i) {
  const auto* p = static_cast<const uint8_t*>(f.data) + static_cast<size_t>(i) * static_cast<size_t>(f.size);
  switch (f.type) {
    case FieldType::Float:
      return f.size == 4 ? Json(Load<float>(p)) : Json(Load<double>(p));
    case FieldType::Unsigned:
      switch (f.size) {
        case 1: return Load<uint8_t>(p);
        case 2: return Load<uint16_t>(p);
        case 4: return Load<uint32_t>(p);
        default: return Load<uint64_t>(p);
      }
    case FieldType::Signed:
      break;
  }
  switch (f.size) {
    case 1: return Load<int8_t>(p);
    case 2: return Load<int16_t>(p);
    case 4: return Load<int32_t>(p);
    default: return Load<int64_t>(p);
  }
}

// Builds the JSON tree: records become objects, lists arrays, in stored order.
class JsonVisitor : public RecordVisitor {
 public:
  // Keeps a pointer to root, not a copy: root must outlive the visitor and stays at the bottom of
  // the stack.
  explicit JsonVisitor(Json& root) { stack_.push_back(&root); }

  void Field(const FieldEntry& f) override {
    // A count of 1 becomes a plain value; another count becomes an array, which is empty for 0.
    if (f.count == 1) {
      Put(f.name, FieldValue(f, 0));
      return;
    }
    Json a = Json::array();
    for (int32_t i = 0; i < f.count; ++i) a.push_back(FieldValue(f, i));
    Put(f.name, std::move(a));
  }
  void Text(const char* name, const std::string& text) override { Put(name, Cp932ToUtf8(text)); }
  void Int(const char* name, int32_t value) override { Put(name, value); }
  void ByteList(const char* name, const std::vector<uint8_t>& list) override { Put(name, list); }
  void IntList(const char* name, const std::vector<int32_t>& list) override { Put(name, list); }
  void TextList(const char* name, const std::vector<std::string>& list) override {
    Json a = Json::array();
    for (const std::string& t : list) a.push_back(Cp932ToUtf8(t));
    Put(name, std::move(a));
  }
  void BeginRecord(const char* name) override { Open(name, Json::object()); }
  void EndRecord() override { stack_.pop_back(); }
  void BeginList(const char* name) override { Open(name, Json::array()); }
  void EndList() override { stack_.pop_back(); }
  void Absent(const char* name) override { Put(name, nullptr); }

 private:
  // Stores a value in the container on top of the stack and returns the stored place. An array
  // ignores the name and appends; in an object, a name used twice keeps the later value.
  Json& Put(const char* name, Json value) {
    Json& cur = *stack_.back();
    if (cur.is_array()) {
      cur.push_back(std::move(value));
      return cur.back();
    }
    Json& slot = cur[name ? name : "?"];
    slot = std::move(value);
    return slot;
  }
  // Pushes the address of the stored value, not of the argument. A container grows only while it
  // is on top, when its children are already popped, so growth that moves its elements leaves no
  // stale pointer on the stack. Each Begin call therefore needs its matching End call.
  void Open(const char* name, Json value) { stack_.push_back(&Put(name, std::move(value))); }

  std::vector<Json*> stack_;
};

// The usage with the kinds --as takes: on standard error after a mistake, on standard
// output when asked for with --help.
int Usage(FILE* out = stderr) {
  std::fprintf(out,
               "usage: zentrel4-tool inspect [--as KIND] FILE\n"
               "       zentrel4-tool inspect --project DIR   what start-up loads from a project\nkinds:\n");
  for (const InspectKind& k : InspectKinds()) std::fprintf(out, "  %-12s %s\n", k.name, k.description);
  return 2;
}

// Returns the exit code for a failed read, so that callers can return its result directly. The
// detail goes on a second line when there is one.
int LoadFailed(const std::string& path, const std::string& detail, bool tooNew = false) {
  std::fprintf(stderr, "%s\n", LoadFailureMessageUtf8(path, tooNew).c_str());
  if (!detail.empty()) std::fprintf(stderr, "(%s)\n", detail.c_str());
  return 1;
}

}  // namespace

void DescribeRoot(cRecord& record, RecordVisitor& out) {
  out.BeginRecord("record");
  record.Describe(out);
  out.EndRecord();
}

// The first matching entry wins, so the table's order decides if two tests accept the same name.
const InspectKind* FindKindForFile(const std::string& path) {
  const std::string name = Lower(BaseName(path));
  for (const InspectKind& k : InspectKinds())
    if (k.matches(name)) return &k;
  return nullptr;
}

// Only the argument is lowered, so "Stage" finds "stage", but a table name with capitals would not
// be found.
const InspectKind* FindKindByName(const std::string& name) {
  const std::string lower = Lower(name);
  for (const InspectKind& k : InspectKinds())
    if (lower == k.name) return &k;
  return nullptr;
}

int RunInspect(int argc, char** argv) {
  std::string path, as, project;
  bool projectGiven = false;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last, without its value, fails these tests and ends in the usage.
    if (a == "--as" && i + 1 < argc) {
      as = argv[++i];
    } else if (a == "--project" && i + 1 < argc && !projectGiven) {
      project = argv[++i];
      projectGiven = true;
    } else if (a == "--help" || a == "-h") {
      // The 2 that Usage returns is dropped here, because help that was asked for is a success.
      Usage(stdout);
      return 0;
    } else if (path.empty() && (a.empty() || a[0] != '-' || a == "-")) {
      // A lone "-" is taken as a file name. An empty argument gets here too, but leaves path
      // empty, so the check after the loop still gives the usage.
      path = a;
    } else {
      return Usage();
    }
  }
  // A project is inspected as a whole, so a file or --as beside it is a usage mistake.
  if (projectGiven) return path.empty() && as.empty() ? RunInspectProject(project) : Usage();
  if (path.empty()) return Usage();

  const InspectKind* kind = nullptr;
  if (!as.empty()) {
    kind = FindKindByName(as);
    if (!kind) {
      std::fprintf(stderr, "zentrel4-tool inspect: unknown kind '%s'\n", as.c_str());
      return Usage();
    }
  } else {
    kind = FindKindForFile(path);
    if (!kind) {
      std::fprintf(stderr, "zentrel4-tool inspect: cannot tell the kind of '%s' from its name; use --as KIND\n",
                   path.c_str());
      return Usage();
    }
  }

  std::ifstream file(path, std::ios::binary);
  if (!file) return LoadFailed(path, "cannot be opened");
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return LoadFailed(path, "cannot be read");

  LoadStatus status;
  auto in = OpenBytesForRead(std::move(bytes), path, &status);
  if (!in) return LoadFailed(path, status.error, status.TooNew());

  Json root = Json::object();
  // The ordered JSON type keeps insertion order, so these three keys come before what the visitor
  // adds.
  root["file"] = path;
  root["kind"] = kind->name;
  root["formatVersion"] = in->Version();
  JsonVisitor visitor(root);
  kind->inspect(*in, visitor);
  // The kind's function returns nothing; its failure shows only here, and the tree built so far is
  // dropped.
  if (in->Failed()) return LoadFailed(path, in->Error());
  // Bytes left after the content are not an error; their number is reported.
  if (!in->AtEnd()) root["unreadBytes"] = in->Remaining();

  // With the replace handler, bytes that are not valid UTF-8, such as in the path, become
  // replacement characters instead of throwing.
  const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  // Output may still sit in the buffer, so a write error such as a full disk may appear only at
  // the flush.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace zentrel::tool
