// Drawing what the commands put over the stage: message windows (with the item pick-up
// display), pictures and the screen tint (the records are script/overlays.h).
//
// Each drawn frame first steps every record (StepOverlays: timers, the refresh of variable
// references, placement, removal of the finished ones), then the frame order draws
// pictures of pass 0 behind the objects, pictures of pass 1 in front of them, the message
// windows, and the tint last. Stepping needs no pixels (only the message font's measure),
// so a run without pictures keeps every timer as a drawn run does.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "render/surface.h"

namespace zentrel {

class cStagePlay;
class Font;
struct cDatabase;
struct SheetSet;

// The pictures of the picture database shown in this scene, loaded once by number.
class PictureCache {
 public:
  PictureCache() = default;
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // Loads entry n (kept for later use); false when the entry has no file or it cannot be
  // loaded (file then names it as the database gives it).
  bool Prepare(const cDatabase& db, int number, std::string& file);
  // The picture of entry n, or null when it is not loaded.
  DDSURFACEDATA* Get(int number) const;
  void Release();

 private:
  std::map<int, std::unique_ptr<DDSURFACEDATA>> pictures_;
};

// The pictures of the message texts, by the record's serial; a picture is drawn again when
// the record's text changed.
class MessageSurfaces {
 public:
  MessageSurfaces() = default;
  ~MessageSurfaces();
  MessageSurfaces(const MessageSurfaces&) = delete;
  MessageSurfaces& operator=(const MessageSurfaces&) = delete;

  struct Entry {
    int version = -1;
    DDSURFACEDATA surface;
  };
  Entry& For(int serial) { return entries_[serial]; }
  // Forgets the pictures of records that are gone.
  void Prune(const cStagePlay& play);
  void Release();

 private:
  std::map<int, Entry> entries_;
};

struct OverlayGraphics {
  PictureCache pictures;
  MessageSurfaces texts;
  void Release() {
    pictures.Release();
    texts.Release();
  }
};

// Timers, refresh and placement of every message and picture of a drawn frame; finished
// records are removed. stopped: the frame is drawn by a wait that stops the game. font:
// the message font (null: texts measure 0 × 0).
void StepOverlays(cStagePlay& play, bool stopped, Font* font, const PictureCache& pictures);
// The pictures of one drawing pass (0 behind the objects, 1 in front of them).
void DrawPictures(const cStagePlay& play, int pass, const PictureCache& pictures, DDSURFACEDATA* dst);
// The message windows in list order and the pick-up displays.
void DrawMessages(const cStagePlay& play, OverlayGraphics& g, const SheetSet& sheets, Font* font, DDSURFACEDATA* dst);
// One frame of the screen tint: its level is stepped and the screen tinted with it.
void DrawTint(cStagePlay& play, bool stopped, DDSURFACEDATA* dst);

}  // namespace zentrel
