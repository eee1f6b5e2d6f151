// The project folder's layout: every file name the runtime uses, relative to the project
// folder (the working folder), built once at start-up; and the start-up folder work
// (creating "data\" from "default\", creating the user and project folders).
#pragma once

#include <array>
#include <string>

namespace zentrel {

constexpr int kDatabaseCount = 10;

struct cPathTable {
  std::string m_szData, m_szDefault;                    // "data\", "default\"
  std::string m_szStage, m_szStageOld, m_szWork;        // "data\stg4\", "data\stg4\old_ver\", "data\work\"
  std::string m_szBackup;                               // "data_backup\"
  std::string m_szEditData, m_szSheetSize, m_szEditConfig, m_szEditBackup;
  std::string m_szPrjOption, m_szPrjOptionDefault;
  std::string m_szCommonPalette, m_szCommonPaletteDefault;
  std::string m_szGValInfo, m_szGValInfoDefault;
  std::string m_szDefaultStage, m_szDefaultStageDefault;
  std::string m_szWorldMap, m_szWorldMapDefault;
  // Databases in loading order: AnimeSet, Anime, Bmp_CharaExc, SwordType, Effect,
  // CharaEffect, ScrEffect, Picture, Sound, Bgm.
  std::array<std::string, kDatabaseCount> m_szDatabase, m_szDatabaseDefault;
  std::string m_szSystem, m_szSystemDefault;            // "data\System.dat"
  std::string m_szStagePrefix;                          // "data\stg4\c"
  std::array<std::string, 5> m_szUserFolder;            // "user_data\" and its four sub-folders
  std::string m_szStorySave, m_szChallenge, m_szFree, m_szReplay;
  std::string m_szOption, m_szKeyConfig, m_szBoot, m_szWindow;
  // File-kind extensions: "cplt4", "stg4", "plt4", "rpl4", "rkg".
  std::array<std::string, 5> m_szExt;

  cPathTable();
};

// The program's path table: constant file names, the same for every project.
extern const cPathTable g_Path;

// Makes sure "data\" exists: when it is missing and "default\" exists, asks (Yes/No) and
// copies "default\" to "data\"; a failed copy removes the partial "data\". True when
// "data\" exists afterwards. On false the caller shows kDataFolderFailedMessage.
bool EnsureDataFolder();
inline constexpr const char* kCreateDefaultDataQuestion = "データが存在しません！デフォルトデータを作成しますか？\n";
inline constexpr const char* kCreateDefaultDataCaption = "デフォルトデータ作成の確認";
inline constexpr const char* kDataFolderFailedMessage =
    "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。";

// Creates, in order and ignoring failures, the user folders and the project folders the
// runtime and the editor expect ("user_data", ..., "bmp\hbt", "wave", "bgm"). Without
// projectFolders only the user folders (under user_data): a project shared by every user
// (the installed demo) is never changed.
void CreateUserFolders(bool projectFolders = true);
// The folders CreateUserFolders creates, in its order.
const std::array<const char*, 22>& StartupFolders();

}  // namespace zentrel
