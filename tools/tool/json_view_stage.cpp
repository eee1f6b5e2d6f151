/*
 * Describes stage files and common palettes as JSON. A stage is shown twice: "record" is what was
 * loaded, and "model" holds sizes and counts taken from a copy after normalisation against the
 * project's palette. If loading fails, nothing is described and the error stays in the reader.
 */
#include "json_view_stage.h"

#include <cctype>
#include <cstdint>
#include <filesystem>

#include "json_view.h"
#include "platform/log.h"
#include "stage/block_map.h"
#include "stage/stage.h"

namespace zentrel::tool {

bool IsStageFileName(const std::string& lowerName) { return lowerName.find(".stg4_") != std::string::npos; }

bool IsCommonPaletteFileName(const std::string& lowerName) {
  return lowerName.size() > 6 && lowerName.compare(lowerName.size() - 6, 6, ".cplt4") == 0;
}

namespace {

// The project's common palette for a stage file at data/stg4/NAME: data/CommonPalette.cplt4.
cCommonPalette ProjectPalette(const std::string& stagePath) {
  // Stays as constructed when the folder cannot be listed or holds no such file.
  cCommonPalette palette;
  std::error_code ec;
  // "data/stg4/a.stg4_1" gives "data"; "stg4/a.stg4_1" gives an empty path, which is read as the
  // current folder. The folder is listed and names are compared in lower case, so the file is
  // found whatever its capitals.
  const std::filesystem::path data = std::filesystem::path(stagePath).parent_path().parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(data.empty() ? "." : data, ec)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "commonpalette.cplt4") {
      LoadCommonPalette(palette, entry.path().string());
      break;
    }
  }
  return palette;
}

}  // namespace

void InspectStage(RecordReader& in, RecordVisitor& out) {
  cStage stage;
  if (!stage.Load(in)) return;
  // Fail stores the message in the reader, where RunInspect finds it and prints no JSON.
  if (in.Version() >= 174 && stage.m_nEndMarker != kStageEndMarker) {
    in.Fail(Format("the end marker is %d instead of %d", stage.m_nEndMarker, kStageEndMarker));
    return;
  }
  DescribeRoot(stage, out);

  cStage model = stage;
  // With invalid geometry, neither normalisation nor the block map is run: the grid sizes are then
  // 0 and the counts are those of the stage as loaded.
  const bool valid = model.GeometryValid();
  if (valid) model.Normalize(ProjectPalette(in.Name()), SIZE_MAX);
  cBlockMap map;
  if (valid) map.Build(model);
  out.BeginRecord("model");
  out.Int("mapValid", valid ? 1 : 0);
  out.Int("mapColumns", model.m_nWidth);
  out.Int("mapRows", model.m_nHeight);
  out.Int("gridStride", valid ? map.Stride() : 0);
  out.Int("gridRows", valid ? map.Rows() : 0);
  out.Int("placedBlocks", static_cast<int32_t>(model.m_vBlock.size()));
  out.Int("placedCharas", static_cast<int32_t>(model.m_vChara.size()));
  out.Int("placedItems", static_cast<int32_t>(model.m_vItem.size()));
  out.Int("hero", model.FindHero());
  out.EndRecord();
}

void InspectCommonPalette(RecordReader& in, RecordVisitor& out) {
  cCommonPalette palette;
  if (!palette.Load(in)) return;
  DescribeRoot(palette, out);
}

}  // namespace zentrel::tool
