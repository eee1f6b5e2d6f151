/*
 * Builds the fixed table of relative file names and prepares the folders at start-up. The path
 * table is filled by its constructor, while EnsureDataFolder and CreateUserFolders act on the disk
 * relative to the working folder and do not read the table.
 */
#include "data/paths.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {

namespace {
// The position is the database index used for both m_szDatabase and m_szDatabaseDefault, so this
// order must stay the loading order.
const char* const kDatabaseNames[kDatabaseCount] = {"AnimeSet.dat", "Anime.dat",       "Bmp_CharaExc.dat", "SwordType.dat",
                                                    "Effect.dat",   "CharaEffect.dat", "ScrEffect.dat",    "Picture.dat",
                                                    "Sound.dat",    "Bgm.dat"};

// Parents stand before their sub-folders, because CreateUserFolders walks the list once from the
// front. The size must match the number of names: a missing one would leave a null pointer, which
// string_view cannot take.
const std::array<const char*, 22> kStartupFolders = {
    "user_data",   "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4", "data",
    "data\\database", "data\\stg4",    "data\\stg4\\old_ver",  "data\\work",      "data\\plt4",      "bmp",
    "bmp\\back",   "bmp\\chara_sp",    "bmp\\effect",          "bmp\\picture",    "bmp\\sword",      "bmp\\convert",
    "bmp\\plt",    "bmp\\hbt",         "wave",                 "bgm"};
}  // namespace

// Initialised at run time, so a global object in another source file must not read it from its own
// constructor: it might run first.
const cPathTable g_Path;

cPathTable::cPathTable() {
  // These two come first because later paths are joined from them.
  m_szData = "data\\";
  m_szDefault = "default\\";
  m_szStage = "data\\stg4\\";
  m_szStageOld = "data\\stg4\\old_ver\\";
  m_szWork = "data\\work\\";
  m_szBackup = "data_backup\\";
  m_szEditData = "e_data\\";
  m_szSheetSize = "e_data\\SheetSize.dat";
  m_szEditConfig = "e_data\\EditConfig.dat";
  m_szEditBackup = "e_data_backup\\";
  m_szPrjOption = m_szData + "PrjOption.dat";
  m_szPrjOptionDefault = m_szDefault + "PrjOption.dat";
  m_szCommonPalette = m_szData + "CommonPalette.cplt4";
  m_szCommonPaletteDefault = m_szDefault + "CommonPalette.cplt4";
  m_szGValInfo = m_szData + "GValInfo.dat";
  m_szGValInfoDefault = m_szDefault + "GValInfo.dat";
  m_szDefaultStage = m_szData + "stg4\\Default.stg4_***";
  m_szDefaultStageDefault = m_szDefault + "stg4\\Default.stg4_***";
  m_szWorldMap = m_szData + "WorldMap.dat";
  m_szWorldMapDefault = m_szDefault + "WorldMap.dat";
  for (int i = 0; i < kDatabaseCount; ++i) {
    m_szDatabase[i] = m_szData + "database\\" + kDatabaseNames[i];
    m_szDatabaseDefault[i] = m_szDefault + "database\\" + kDatabaseNames[i];
  }
  m_szSystem = m_szData + "System.dat";
  m_szSystemDefault = m_szDefault + "System.dat";
  m_szStagePrefix = "data\\stg4\\c";
  m_szUserFolder = {"user_data\\", "user_data\\story\\", "user_data\\challenge\\", "user_data\\free\\",
                    "user_data\\rpl4\\"};
  m_szStorySave = "user_data\\story\\Story";
  m_szChallenge = "user_data\\challenge\\Challenge.dat";
  m_szFree = "user_data\\Free.dat";
  m_szReplay = "user_data\\Replay.dat";
  m_szOption = "user_data\\Option.dat";
  m_szKeyConfig = "user_data\\KeyConfig.dat";
  m_szBoot = "user_data\\Boot.dat";
  m_szWindow = "user_data\\Window.dat";
  m_szExt = {"cplt4", "stg4", "plt4", "rpl4", "rkg"};
}


const std::array<const char*, 22>& StartupFolders() { return kStartupFolders; }

void CreateUserFolders(bool projectFolders) {
  for (const char* folder : kStartupFolders) {
    // The prefix alone decides: "user_data\story" is a user folder, "data\work" is not.
    const bool userFolder = std::string_view(folder).starts_with("user_data");
    if ((projectFolders || userFolder) && !IsFolder(folder)) CreateFolder(folder);
  }
}

bool EnsureDataFolder() {
  const std::string data = "data", def = "default";
  if (IsFolder(data)) return true;
  if (!IsFolder(def)) return false;
  if (MessageBoxOver(kCreateDefaultDataQuestion, kCreateDefaultDataCaption, BoxButtons::YesNo) != BoxAnswer::Yes)
    return false;

  // One recursive copy; whatever it left behind is removed when it fails.
  std::error_code ec;
  // The error_code form reports a failed copy through ec instead of throwing.
  std::filesystem::copy(NativePath(def), NativePath(data), std::filesystem::copy_options::recursive, ec);
  // The copy bypasses the platform file functions, so the path cache is dropped before IsFolder
  // looks again.
  InvalidatePathCache();
  if (!ec && IsFolder(data)) return true;
  ReportPrintf("default -> data copy failed: %s", ec.message().c_str());
  // A partial folder left here would pass the first test at the next start and be taken for
  // complete data.
  if (IsFolder(data)) DeleteFolder(data);
  InvalidatePathCache();
  return false;
}

}  // namespace zentrel
