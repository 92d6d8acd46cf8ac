// The program's registry profile: sections of integers and texts in the user's own settings file
// (an INI text under the user's configuration folder, organisation "KorvaneTech", application
// "Korvane·Lumeth网络计划2018"). It never reads or writes a system-wide scope, and a missing value
// gives the caller's default. The operations below read and write the values the shell keeps:
// the window placement, the default font of new plans, the recent files and the program path.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "base/WinTypes.h"

// The main window's placement as the profile stores it.
struct WINDOWPLACEMENT {
  std::uint32_t length = 0;
  std::uint32_t flags = 0;
  std::uint32_t showCmd = 0;
  POINT ptMinPosition{};
  POINT ptMaxPosition{};
  RECT rcNormalPosition{};
};

class CProfile {
 public:
  // The user's profile of the application title under the organisation (QSettings' user scope).
  CProfile(const QString& organisation, const QString& application);
  // A profile in the given INI file (the tests keep theirs in a temporary folder).
  explicit CProfile(const QString& iniPath);

  int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
  bool WriteProfileInt(const char* section, const char* entry, int value);
  QString GetProfileString(const char* section, const char* entry,
                           const QString& defaultValue = QString()) const;
  bool WriteProfileString(const char* section, const char* entry, const QString& value);
  bool HasEntry(const char* section, const char* entry) const;
  void RemoveSection(const char* section);
  // Writes what was changed to the file; false when it cannot be written.
  bool Flush();
  QString FileName() const { return settings_->fileName(); }

 private:
  std::unique_ptr<QSettings> settings_;
};

// Sections and values of the profile.
namespace profilekeys {
inline constexpr char kOptions[] = "Options";
inline constexpr char kServerOption[] = "ServerOption";
inline constexpr char kServerHost[] = "ServerHost";
inline constexpr char kEditBarPosition[] = "EditBar Position";
inline constexpr char kSettings[] = "Settings";
inline constexpr char kWindowPos[] = "WindowPos";
inline constexpr char kPreviewPages[] = "PreviewPages";
inline constexpr char kShowCmd[] = "ShowCmd";
inline constexpr char kDefaultFont[] = "Default Font";
inline constexpr char kWorkspace[] = "Workspace";
inline constexpr char kApplicationLook[] = "ApplicationLook";
inline constexpr char kRecentFiles[] = "Recent File List";
inline constexpr char kGridSection[] = "Setting";
inline constexpr char kGrid[] = "Grid";
inline constexpr char kSystem[] = "System";
inline constexpr char kRun[] = "Run";
}  // namespace profilekeys

// Settings/WindowPos: "flags,showCmd,minX,minY,maxX,maxY,left,top,right,bottom".
bool SaveWindowPlacement(CProfile& profile, const WINDOWPLACEMENT& placement);
// True, and the placement filled (its length set), only when all ten numbers read whole.
bool LoadWindowPlacement(const CProfile& profile, WINDOWPLACEMENT& placement);

// The "Default Font" section into the program's default font of new plans (ProfileDefaultFont).
// With Height 0 or missing nothing is read and the font stays as it was. The face name is cut
// to 31 characters. Answers the font as it then stands.
LOGFONTW LoadDefaultFont(const CProfile& profile);
// Writes a font into a section: Height, and when it is not 0 the other values and the face.
void SaveFontSection(CProfile& profile, const char* section, const LOGFONTW& font);

// Setting/Grid (default 1).
void SaveGridSetting(CProfile& profile, int grid);
int LoadGridSetting(const CProfile& profile);

// The framework's workspace section (look, toolbars, docking, its own placement), cleared at
// every start so that each start begins with the built-in layout.
void ClearWorkspaceState(CProfile& profile);

// The recent-file list: File1 .. FileN, the newest first.
QStringList LoadRecentFiles(const CProfile& profile, int count);
// Puts `path` first (dropping an older entry of it) and keeps at most `count` entries.
void AddRecentFile(CProfile& profile, const QString& path, int count);
// Takes `path` off the list; the later entries move up.
void RemoveRecentFile(CProfile& profile, const QString& path, int count);

// System/Run := the program's full path, written whole.
bool WriteProgramPathTo(CProfile& profile, const QString& programPath);
