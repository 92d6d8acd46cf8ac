// The two passwords of the document archives. They are never stored in a document, never
// typed by the user, and never logged or shown.
//
// They are read from the registry profile (QSettings, organisation "KorvaneTech", application
// name as QCoreApplication has it), section "Settings":
//   Settings/ArchivePassword     every archive is written with it; it is the first tried on reading
//   Settings/ArchivePasswordOld  the older password: only tried, once, when the text read with
//                                the first one does not parse; never used for writing
// A missing or empty value means the built-in password, so an archive is never written
// without encryption by accident.
#pragma once

#include <QString>

namespace archivepasswords {

inline constexpr const char* kSettingsKeyCurrent = "Settings/ArchivePassword";
inline constexpr const char* kSettingsKeyOld = "Settings/ArchivePasswordOld";

QString CurrentArchivePassword();
QString OldArchivePassword();

}  // namespace archivepasswords
