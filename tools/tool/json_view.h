// zentrel4-tool inspect: any record-stream file of a project or user folder as JSON.
#pragma once

#include <string>
#include <vector>

#include "data/record.h"

namespace zentrel::tool {

// One kind of file the inspector can read. To add a kind, append an entry to the table in
// json_view_kinds.cpp: a name for --as, a file-name test, and a function that loads the file's
// content from the reader (header already read) and describes it to the visitor, either
// as one root record (visitor.BeginRecord("record") ... EndRecord()) or as a list
// (BeginList("entries") ...). A load failure is left in the reader (in.Failed()).
struct InspectKind {
  const char* name;
  const char* description;
  // lowerName: the file name without folders, in lower case.
  bool (*matches)(const std::string& lowerName);
  void (*inspect)(RecordReader& in, RecordVisitor& out);
};

const std::vector<InspectKind>& InspectKinds();
// The kind for a file name (folders allowed), or null.
const InspectKind* FindKindForFile(const std::string& path);
const InspectKind* FindKindByName(const std::string& name);

// Helper for kinds: describes a loaded root record under "record".
void DescribeRoot(cRecord& record, RecordVisitor& out);

// The command: args are what follows "inspect". Returns the exit code.
int RunInspect(int argc, char** argv);

}  // namespace zentrel::tool
