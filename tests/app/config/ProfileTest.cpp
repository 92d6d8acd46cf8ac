#include "app/config/Profile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "model/settings/DefaultFont.h"

namespace {

class AppProfile : public ::testing::Test {
 protected:
  void TearDown() override { SetProfileDefaultFont(LOGFONTW{}); }
  QTemporaryDir dir;
  CProfile profile{dir.filePath(QStringLiteral("p.ini"))};
};

TEST_F(AppProfile, EmptyProfileGivesTheDefaults) {
  EXPECT_EQ(profile.GetProfileInt(profilekeys::kOptions, profilekeys::kServerOption, 0), 0);
  EXPECT_EQ(profile.GetProfileString(profilekeys::kOptions, profilekeys::kServerHost), QString());
  EXPECT_EQ(LoadGridSetting(profile), 1);
  EXPECT_TRUE(LoadRecentFiles(profile, 4).isEmpty());
  WINDOWPLACEMENT placement;
  EXPECT_FALSE(LoadWindowPlacement(profile, placement));
  // Height 0: the face name "System" is not applied.
  const LOGFONTW font = LoadDefaultFont(profile);
  EXPECT_EQ(font.lfHeight, 0);
  EXPECT_EQ(font.FaceName(), QString());
}

TEST_F(AppProfile, WindowPlacementRoundTrips) {
  WINDOWPLACEMENT saved;
  saved.flags = 2;
  saved.showCmd = 3;
  saved.ptMinPosition = {-1, -1};
  saved.ptMaxPosition = {-8, -31};
  saved.rcNormalPosition = {10, 20, 1034, 740};
  ASSERT_TRUE(SaveWindowPlacement(profile, saved));
  EXPECT_EQ(profile.GetProfileString(profilekeys::kSettings, profilekeys::kWindowPos),
            QStringLiteral("2,3,-1,-1,-8,-31,10,20,1034,740"));
  WINDOWPLACEMENT read;
  ASSERT_TRUE(LoadWindowPlacement(profile, read));
  EXPECT_EQ(read.length, sizeof(WINDOWPLACEMENT));
  EXPECT_EQ(read.showCmd, 3u);
  EXPECT_EQ(read.ptMaxPosition.y, -31);
  EXPECT_EQ(read.rcNormalPosition.right, 1034);
  EXPECT_EQ(read.rcNormalPosition.bottom, 740);
}

TEST_F(AppProfile, WindowPlacementRefusesBadTexts) {
  for (const char* text : {"", "1,2,3,4,5,6,7,8,9", "1,2,3,4,5,6,7,8,9,10,11",
                           "1,2,3,4,5,6,7,8,9,x", "-1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,9,",
                           "1,2,3,4,5,6,7,8,9,99999999999", "1;2;3;4;5;6;7;8;9;10"}) {
    profile.WriteProfileString(profilekeys::kSettings, profilekeys::kWindowPos,
                               QString::fromUtf8(text));
    WINDOWPLACEMENT placement;
    placement.flags = 77;
    EXPECT_FALSE(LoadWindowPlacement(profile, placement)) << text;
    EXPECT_EQ(placement.flags, 77u) << text;
  }
}

TEST_F(AppProfile, DefaultFontCutsTheFaceNameTo31Characters) {
  profile.WriteProfileInt(profilekeys::kDefaultFont, "Height", -16);
  profile.WriteProfileInt(profilekeys::kDefaultFont, "Weight", 700);
  profile.WriteProfileInt(profilekeys::kDefaultFont, "Italic", 1);
  profile.WriteProfileInt(profilekeys::kDefaultFont, "PitchAndFamily", 0x31);
  const QString face40 = QString(40, QLatin1Char('F'));
  profile.WriteProfileString(profilekeys::kDefaultFont, "FaceName", face40);
  const LOGFONTW font = LoadDefaultFont(profile);
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfPitchAndFamily, 0x31);
  EXPECT_EQ(font.FaceName(), face40.left(31));
  EXPECT_EQ(ProfileDefaultFont().FaceName(), face40.left(31));  // new plans start with it
}

TEST_F(AppProfile, DefaultFontFaceIsSystemWhenOnlyTheHeightIsSet) {
  profile.WriteProfileInt(profilekeys::kDefaultFont, "Height", -12);
  EXPECT_EQ(LoadDefaultFont(profile).FaceName(), QStringLiteral("System"));
}

TEST_F(AppProfile, SavedFontSectionReadsBack) {
  LOGFONTW font;
  font.lfHeight = -20;
  font.lfWeight = 400;
  font.SetFaceName(QString::fromUtf8("宋体"));
  SaveFontSection(profile, profilekeys::kDefaultFont, font);
  EXPECT_EQ(LoadDefaultFont(profile).FaceName(), QString::fromUtf8("宋体"));
}

TEST_F(AppProfile, WorkspaceResetDropsTheLookAndKeepsTheRest) {
  profile.WriteProfileInt(profilekeys::kWorkspace, profilekeys::kApplicationLook, 215);
  profile.WriteProfileInt(profilekeys::kOptions, profilekeys::kServerOption, 2);
  ClearWorkspaceState(profile);
  EXPECT_FALSE(profile.HasEntry(profilekeys::kWorkspace, profilekeys::kApplicationLook));
  EXPECT_EQ(profile.GetProfileInt(profilekeys::kOptions, profilekeys::kServerOption, 0), 2);
}

TEST_F(AppProfile, RecentFilesKeepTheNewestFourOnce) {
  for (const char* name : {"/p/a.ndx", "/p/b.ndx", "/p/c.ndx", "/p/d.ndx", "/p/b.ndx", "/p/e.ndx"})
    AddRecentFile(profile, QString::fromUtf8(name), 4);
  EXPECT_EQ(LoadRecentFiles(profile, 4),
            QStringList({"/p/e.ndx", "/p/b.ndx", "/p/d.ndx", "/p/c.ndx"}));
}

TEST_F(AppProfile, ProgramPathIsWrittenWhole) {
  const QString path =
      QStringLiteral("/opt/") + QString(300, QLatin1Char('n')) + QStringLiteral("/nodrix");
  ASSERT_TRUE(WriteProgramPathTo(profile, path));
  CProfile again(profile.FileName());
  EXPECT_EQ(again.GetProfileString(profilekeys::kSystem, profilekeys::kRun), path);
}

TEST(AppProfileScope, UserProfileLivesUnderTheUsersConfigFolder) {
  const CProfile profile(QStringLiteral("KorvaneTech"),
                         QString::fromUtf8("Korvane·Lumeth网络计划2018"));
  EXPECT_TRUE(profile.FileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") +
                                            QStringLiteral("/KorvaneTech/")))
      << profile.FileName().toStdString();
}

}  // namespace
