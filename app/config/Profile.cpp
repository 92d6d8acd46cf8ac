/*
 * Wraps one QSettings store behind section and entry access, and builds the shell's saved values
 * on top of it. Each section and entry pair becomes the key "section/entry". Reads fall back to
 * the caller's default, and writes answer whether the store reports no error. The free functions
 * store the window placement as one comma-separated text, the default font as a section of numbers
 * plus a face name, and the recent files as entries File1..FileN that are rewritten whole whenever
 * they change.
 */
#include "app/config/Profile.h"

#include <QFileInfo>

#include "model/settings/DefaultFont.h"

namespace {

QString Key(const char* section, const char* entry) {
  return QString::fromUtf8(section) + QLatin1Char('/') + QString::fromUtf8(entry);
}

// One whole decimal number of the placement text.
bool ReadNumber(const QString& text, bool isUnsigned, std::int64_t& value) {
  bool ok = false;
  if (isUnsigned) {
    const qulonglong v = text.toULongLong(&ok);
    // flags and showCmd must fit in 32 unsigned bits, and the other eight numbers in 32 signed
    // bits. A leading "+" is refused, so both "4294967296" and "+5" fail for flags.
    ok = ok && v <= 0xFFFFFFFFull && !text.startsWith(QLatin1Char('+'));
    value = static_cast<std::int64_t>(v);
  } else {
    const qlonglong v = text.toLongLong(&ok);
    ok = ok && v >= INT32_MIN && v <= INT32_MAX && !text.startsWith(QLatin1Char('+'));
    value = v;
  }
  return ok;
}

constexpr int kFaceNameChars = 31;

}  // namespace

CProfile::CProfile(const QString& organisation, const QString& application)
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            organisation, application)) {
  // With fallbacks turned off, only this one store is read, never a system-wide or
  // organisation-wide one.
  settings_->setFallbacksEnabled(false);
}

CProfile::CProfile(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {
  settings_->setFallbacksEnabled(false);
}

int CProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
  const QVariant value = settings_->value(Key(section, entry));
  bool ok = false;
  // A stored text that is not a whole number gives the default, just as a missing entry does.
  const int number = value.toInt(&ok);
  return ok ? number : defaultValue;
}

bool CProfile::WriteProfileInt(const char* section, const char* entry, int value) {
  settings_->setValue(Key(section, entry), value);
  return settings_->status() == QSettings::NoError;
}

QString CProfile::GetProfileString(const char* section, const char* entry,
                                   const QString& defaultValue) const {
  const QVariant value = settings_->value(Key(section, entry));
  // Only a missing entry gives the default; an entry stored as empty text answers empty.
  return value.isValid() ? value.toString() : defaultValue;
}

bool CProfile::WriteProfileString(const char* section, const char* entry, const QString& value) {
  settings_->setValue(Key(section, entry), value);
  return settings_->status() == QSettings::NoError;
}

bool CProfile::HasEntry(const char* section, const char* entry) const {
  return settings_->contains(Key(section, entry));
}

void CProfile::RemoveSection(const char* section) { settings_->remove(QString::fromUtf8(section)); }

bool CProfile::Flush() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

bool SaveWindowPlacement(CProfile& profile, const WINDOWPLACEMENT& p) {
  // For example "0,1,-1,-1,-1,-1,100,80,900,700". %10 is read as the tenth marker, not as %1
  // followed by 0.
  const QString text = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
                           .arg(p.flags)
                           .arg(p.showCmd)
                           .arg(p.ptMinPosition.x)
                           .arg(p.ptMinPosition.y)
                           .arg(p.ptMaxPosition.x)
                           .arg(p.ptMaxPosition.y)
                           .arg(p.rcNormalPosition.left)
                           .arg(p.rcNormalPosition.top)
                           .arg(p.rcNormalPosition.right)
                           .arg(p.rcNormalPosition.bottom);
  return profile.WriteProfileString(profilekeys::kSettings, profilekeys::kWindowPos, text);
}

bool LoadWindowPlacement(const CProfile& profile, WINDOWPLACEMENT& placement) {
  const QStringList parts =
      profile.GetProfileString(profilekeys::kSettings, profilekeys::kWindowPos)
          .split(QLatin1Char(','));
  // A missing entry splits into one empty part and so fails here. The output placement is assigned
  // only after all ten numbers have been read.
  if (parts.size() != 10) return false;
  std::int64_t n[10];
  for (int i = 0; i < 10; ++i)
    if (!ReadNumber(parts.at(i).trimmed(), i < 2, n[i])) return false;
  WINDOWPLACEMENT p;
  p.length = sizeof(WINDOWPLACEMENT);
  p.flags = static_cast<std::uint32_t>(n[0]);
  p.showCmd = static_cast<std::uint32_t>(n[1]);
  p.ptMinPosition = {static_cast<std::int32_t>(n[2]), static_cast<std::int32_t>(n[3])};
  p.ptMaxPosition = {static_cast<std::int32_t>(n[4]), static_cast<std::int32_t>(n[5])};
  p.rcNormalPosition = {static_cast<std::int32_t>(n[6]), static_cast<std::int32_t>(n[7]),
                        static_cast<std::int32_t>(n[8]), static_cast<std::int32_t>(n[9])};
  placement = p;
  return true;
}

LOGFONTW LoadDefaultFont(const CProfile& profile) {
  using namespace profilekeys;
  const int height = profile.GetProfileInt(kDefaultFont, "Height", 0);
  if (height == 0) return ProfileDefaultFont();
  // Starting from the current default keeps every field this section does not hold. With a nonzero
  // Height, missing entries read as 0 and a missing face name reads as "System".
  LOGFONTW font = ProfileDefaultFont();
  font.lfHeight = height;
  font.lfWeight = profile.GetProfileInt(kDefaultFont, "Weight", 0);
  font.lfItalic = static_cast<std::uint8_t>(profile.GetProfileInt(kDefaultFont, "Italic", 0));
  font.lfUnderline = static_cast<std::uint8_t>(profile.GetProfileInt(kDefaultFont, "Underline", 0));
  font.lfPitchAndFamily =
      static_cast<std::uint8_t>(profile.GetProfileInt(kDefaultFont, "PitchAndFamily", 0));
  const QString face = profile.GetProfileString(kDefaultFont, "FaceName", QStringLiteral("System"))
                           .left(kFaceNameChars);
  font.SetFaceName(face);
  SetProfileDefaultFont(font);
  return font;
}

void SaveFontSection(CProfile& profile, const char* section, const LOGFONTW& font) {
  // Height is written first even when it is 0, so the section then tells LoadDefaultFont to keep
  // the font it already has.
  profile.WriteProfileInt(section, "Height", font.lfHeight);
  if (font.lfHeight == 0) return;
  profile.WriteProfileInt(section, "Height", font.lfHeight);
  profile.WriteProfileInt(section, "Weight", font.lfWeight);
  profile.WriteProfileInt(section, "Italic", font.lfItalic);
  profile.WriteProfileInt(section, "Underline", font.lfUnderline);
  profile.WriteProfileInt(section, "PitchAndFamily", font.lfPitchAndFamily);
  profile.WriteProfileString(section, "FaceName", font.FaceName());
}

void SaveGridSetting(CProfile& profile, int grid) {
  profile.WriteProfileInt(profilekeys::kGridSection, profilekeys::kGrid, grid);
}

int LoadGridSetting(const CProfile& profile) {
  return profile.GetProfileInt(profilekeys::kGridSection, profilekeys::kGrid, 1);
}

void ClearWorkspaceState(CProfile& profile) { profile.RemoveSection(profilekeys::kWorkspace); }

QStringList LoadRecentFiles(const CProfile& profile, int count) {
  QStringList files;
  for (int i = 1; i <= count; ++i) {
    // Numbering starts at File1. Missing or empty entries are skipped, so File1 and File3 alone
    // give a list of two.
    const QByteArray entry = "File" + QByteArray::number(i);
    const QString path = profile.GetProfileString(profilekeys::kRecentFiles, entry.constData());
    if (!path.isEmpty()) files << path;
  }
  return files;
}

namespace {

void WriteRecentFiles(CProfile& profile, const QStringList& files) {
  // Clearing the section first drops entries above the new count, such as a stale File5 when four
  // remain.
  profile.RemoveSection(profilekeys::kRecentFiles);
  for (int i = 0; i < files.size(); ++i) {
    const QByteArray entry = "File" + QByteArray::number(i + 1);
    profile.WriteProfileString(profilekeys::kRecentFiles, entry.constData(), files.at(i));
  }
}

}  // namespace

void AddRecentFile(CProfile& profile, const QString& path, int count) {
  // Stored paths are absolute, so the same plan named by a relative path is found as a duplicate.
  // With count 4 and the list [A, B, C, D], adding C gives [C, A, B, D] and adding E gives [E, A,
  // B, C].
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList files = LoadRecentFiles(profile, count);
  files.removeAll(full);
  files.prepend(full);
  while (files.size() > count) files.removeLast();
  WriteRecentFiles(profile, files);
}

void RemoveRecentFile(CProfile& profile, const QString& path, int count) {
  QStringList files = LoadRecentFiles(profile, count);
  // The path must match the stored text exactly, and the section is rewritten only when at least
  // one entry was taken out.
  if (files.removeAll(path) > 0) WriteRecentFiles(profile, files);
}

bool WriteProgramPathTo(CProfile& profile, const QString& programPath) {
  // The profile is flushed at once so the path is on disk for other programs. The flush is skipped
  // when the write has already failed.
  return profile.WriteProfileString(profilekeys::kSystem, profilekeys::kRun, programPath) &&
         profile.Flush();
}
