/*
 * Keeps one list that pairs each media path with a function producing the file's bytes.
 * DemoAssetPaths and WriteDemoAssets both walk this list, so the reported names and the written
 * files agree in content and order. Pictures are painted and encoded as bitmaps, sounds are
 * synthesised into wave data, and tunes come from their own functions.
 */
#include "demo/demo_assets.h"

#include <functional>

#include "demo/bmp_writer.h"
#include "demo/midi.h"
#include "demo/sheets.h"
#include "demo/sound.h"

namespace zentrel::demo {
namespace {

struct Asset {
  std::string path;                             // project path
  // Called only when the file is written, so listing the paths paints and synthesises nothing.
  std::function<std::vector<uint8_t>()> bytes;  // the file's contents
};

std::vector<uint8_t> Bitmap(Canvas (*paint)()) { return EncodeCanvas(paint()); }

std::vector<Asset> Assets() {
  std::vector<Asset> a;
  // The inner lambda copies the function pointer, because it is called after this function has
  // returned.
  auto picture = [&a](const char* path, Canvas (*paint)()) { a.push_back({path, [paint] { return Bitmap(paint); }}); };
  picture("bmp\\System.bmp", PaintSystemSheet);
  picture("bmp\\Window.bmp", PaintWindowPicture);
  picture("bmp\\Palette.bmp", PaintPaletteSwatch);
  picture("bmp\\Block.bmp", PaintBlockSheet);
  picture("bmp\\Character1.bmp", PaintCharacterSheet);
  // Character2 to Character8 share the same empty sheet, so each name exists on disk.
  for (int n = 2; n <= 8; ++n) {
    const std::string path = "bmp\\Character" + std::to_string(n) + ".bmp";
    a.push_back({path, [] { return Bitmap(PaintEmptyCharacterSheet); }});
  }
  picture("bmp\\Item.bmp", PaintItemSheet);
  picture("bmp\\Shot.bmp", PaintShotSheet);
  picture("bmp\\Mark.bmp", PaintMarkSheet);
  picture("bmp\\Title.bmp", PaintTitle);
  picture("bmp\\MapChip.bmp", PaintMapChips);
  picture("bmp\\MapPoint.bmp", PaintMapPoints);
  picture("bmp\\MenuSystem.bmp", PaintMenuSystem);
  picture(kDemoSkyLayer, PaintSkyLayer);
  picture(kDemoHillsLayer, PaintHillsLayer);
  picture(kDemoCastleLayer, PaintCastleHall);
  picture(kDemoSparkleEffect, PaintSparkleEffect);
  picture(kDemoSmokeEffect, PaintSmokeEffect);
  picture(kDemoSwordLeft, PaintSwordLeft);
  picture(kDemoSwordRight, PaintSwordRight);
  // Text and status bar.
  picture("bmp\\Font.bmp", PaintLetterSheet);
  picture("bmp\\Status.bmp", PaintStatusPicture);
  for (const DemoSound& s : DemoSounds()) {
    // The closure holds its own copy of the path, which is also what SynthesizeDemoSound takes to
    // identify the sound.
    const std::string path = s.path;
    a.push_back({path, [path] { return EncodeWav16(SynthesizeDemoSound(path), kSoundRate); }});
  }
  a.push_back({kDemoStageTune, DemoStageTune});
  a.push_back({kDemoTitleTune, DemoTitleTune});
  a.push_back({kDemoMapTune, DemoMapTune});
  a.push_back({kDemoCloudTune, DemoCloudTune});
  a.push_back({kDemoBossTune, DemoBossTune});
  a.push_back({kDemoChallengeTune, DemoChallengeTune});
  a.push_back({kDemoFreeTune, DemoFreeTune});
  a.push_back({kDemoReplayTune, DemoReplayTune});
  a.push_back({kDemoOptionTune, DemoOptionTune});
  return a;
}

// Turns a project path into a native one: "demo" and "bmp\Item.bmp" give "demo/bmp/Item.bmp". A
// trailing slash on dir is not doubled.
std::string NativeJoin(const std::string& dir, const std::string& projectPath) {
  std::string p = dir;
  if (!p.empty() && p.back() != '/') p += '/';
  for (const char c : projectPath) p += (c == '\\') ? '/' : c;
  return p;
}

}  // namespace

std::vector<std::string> DemoAssetPaths() {
  std::vector<std::string> paths;
  for (const Asset& a : Assets()) paths.push_back(a.path);
  return paths;
}

bool WriteDemoAssets(const std::string& projectDir, std::string& error) {
  // With an empty folder NativeJoin would return relative paths, and the files would land in the
  // current directory.
  if (projectDir.empty()) {
    error = "no project folder given";
    return false;
  }
  for (const Asset& a : Assets()) {
    // Each file is generated just before it is written, so the contents are not all held in memory
    // together. The first failure stops the run with the reason from WriteBytes in error; files
    // written before it stay.
    if (!WriteBytes(NativeJoin(projectDir, a.path), a.bytes(), error)) return false;
  }
  return true;
}

}  // namespace zentrel::demo
