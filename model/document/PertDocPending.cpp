// Steps of the document whose real bodies come with the settings file, the standard databases
// and the interchange files. Until those land each does the least that keeps a document usable:
// nothing is read or changed (the stored settings read the profile's part only).
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/DefaultFont.h"
#include "model/settings/PertProjectInfo.h"

void CPertDoc::LoadStdDatabases() {}
void CPertDoc::LoadInterchangeFiles() {}
// The cloud binding is the project information's; the servers are the application's.
void CPertDoc::CheckCloudBinding() { project_info->CheckCloudBinding(); }

// The stored settings of a new plan. The profile's part: a default font the user keeps in the
// profile (read by the shell at start-up) is the font of the plan's new works and groups; without
// one the settings' work font stays. The settings file's folders come with the settings file.
void CPertDoc::LoadStoredSettings() {
  const LOGFONTW& profileFont = ProfileDefaultFont();
  if (profileFont.lfHeight != 0) default_font = profileFont;
}
