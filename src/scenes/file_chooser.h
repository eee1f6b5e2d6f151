// The file chooser drawn in the game window: a scrolling list of the files of one of the
// project's folders, with the cursor (keys and mouse), and in save mode a text field for
// the file's name. It runs as a nested frame loop (the game's picture dimmed behind it,
// drawn and presented every frame); a window close ends it as a cancel.
//
// Keys: up/down move (held keys repeat), left/right turn pages, button 1 or Return
// chooses, button 2, Escape or the right mouse button cancels; a click on a row chooses
// it. In save mode the keyboard types into the name field (Backspace deletes, Return
// saves, Escape cancels) and a click on a row copies its name into the field.
//
// What the chooser gives back always lies inside its folder: it only offers the folder's
// own files, and a typed name is refused (the buzzer) when it is empty, is "." or "..",
// starts with a dot, or holds a path separator, a drive colon or a control character.
#pragma once

#include <string>
#include <vector>

namespace zentrel {

class cSceneManager;
struct GameFonts;

struct FileChooserRequest {
  bool save = false;
  std::string folder;     // project path of the folder with its trailing "\" (CP932)
  std::string extension;  // files "*.<extension>*" are listed, e.g. "stg4_" or "rpl4_"
  std::string title;      // the dialog's heading (UTF-8)
  std::string proposed;   // save mode: the proposed file name (UTF-8, without folder)
  std::string saveExtension;  // save mode: appended when the typed name has no extension ("rpl4_960")
};

// The names (UTF-8) of the folder's files whose extension starts with `extension`
// (case does not matter), sorted by name. Folders and other files are left out.
std::vector<std::string> ListChooserFiles(const std::string& folder, const std::string& extension);

// A name typed in save mode made safe: false when it would leave the folder or is no file
// name (see above); otherwise `name` gets saveExtension appended when it has no ".".
bool CheckSaveName(std::string& name, const std::string& saveExtension);

// The open dialogs of the title's file-dialog mode: a stage of "data\stg4\", a replay of
// "user_data\rpl4\"; the replay save dialog with a proposed name.
FileChooserRequest StageChooserRequest();
FileChooserRequest ReplayChooserRequest();
FileChooserRequest ReplaySaveRequest(const std::string& proposedName);

// Runs the chooser. True with the chosen file's project path (folder + name, CP932) in
// `path`; false when it was cancelled or the window is closing.
bool RunFileChooser(cSceneManager& manager, GameFonts* fonts, const FileChooserRequest& request, std::string& path);

// The chooser's picture for a state (also what the golden-picture test draws): the list
// from firstVisible, the cursor row, and in save mode the field's text.
void DrawFileChooser(GameFonts* fonts, const FileChooserRequest& request, const std::vector<std::string>& names,
                     int firstVisible, int cursor, const std::string& field);

}  // namespace zentrel
