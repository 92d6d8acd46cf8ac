/*
 * Tests which font new works, groups and the project row receive. A document's default_font starts
 * as its settings' work font, and a job or group built with that document copies it. A job or
 * group built without a document, and the document's first task, take the profile default font
 * instead, which is all zero until set. OnNewDocument replaces default_font with the profile font
 * only when the profile has one.
 */
#include "model/settings/DefaultFont.h"

#include <gtest/gtest.h>

#include <QString>

#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

// Builds a bold (weight 700) font. At most 31 UTF-16 units of the face are copied, so the
// zero-initialised last character stays as the terminator.
LOGFONTW Font(int height, const char* face) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = 700;
  const QString name = QString::fromUtf8(face);
  for (qsizetype i = 0; i < name.size() && i < 31; ++i) font.lfFaceName[i] = name[i].unicode();
  return font;
}

// Sets the profile's default font for one test and puts the earlier one back afterwards.
class ProfileFont {
 public:
  // Saves the profile font before overwriting it. The destructor restores it, so later tests still
  // find the profile as it was, including the all-zero start that one test depends on.
  explicit ProfileFont(const LOGFONTW& font) : saved_(ProfileDefaultFont()) {
    SetProfileDefaultFont(font);
  }
  ~ProfileFont() { SetProfileDefaultFont(saved_); }

 private:
  LOGFONTW saved_;
};

TEST(DefaultFont, ANewDocumentTakesItsSettingsWorkFontForItsWorksAndGroups) {
  CPertDoc doc;
  EXPECT_TRUE(doc.default_font == doc.pert_prop->work_logfont);
  EXPECT_EQ(doc.default_font.lfHeight, -12);
  CPertJob work(&doc);
  CPertGroup group(&doc);
  EXPECT_TRUE(work.font == doc.default_font);
  EXPECT_TRUE(group.font == doc.default_font);
}

// A change to one document's default_font reaches only the jobs of that document. Documents made
// before or after the change keep their settings' work font.
TEST(DefaultFont, EachDocumentKeepsItsOwn) {
  CPertDoc first;
  CPertDoc second;
  first.default_font = Font(-20, "黑体");
  EXPECT_TRUE(CPertJob(&first).font == Font(-20, "黑体"));
  EXPECT_TRUE(CPertJob(&second).font == second.pert_prop->work_logfont);
  CPertDoc third;  // made after the change: the change stayed with its document
  EXPECT_TRUE(third.default_font == third.pert_prop->work_logfont);
  EXPECT_TRUE(CPertGroup(&third).font == third.pert_prop->work_logfont);
}

TEST(DefaultFont, TheProfileFontSeedsTheProjectRowAndElementsWithoutADocument) {
  {
    CPertDoc doc;  // before the shell has read a profile the font is all zero
    EXPECT_TRUE(doc.tasks[0]->font == LOGFONTW{});
    EXPECT_TRUE(CPertJob().font == LOGFONTW{});
  }
  const ProfileFont profile(Font(-16, "宋体"));
  CPertDoc doc;
  EXPECT_TRUE(doc.tasks[0]->font == Font(-16, "宋体"));
  EXPECT_TRUE(doc.default_font == doc.pert_prop->work_logfont);
  EXPECT_TRUE(CPertJob(&doc).font == doc.pert_prop->work_logfont);
  EXPECT_TRUE(CPertJob().font == Font(-16, "宋体"));
  EXPECT_TRUE(CPertGroup().font == Font(-16, "宋体"));
  EXPECT_TRUE(DefaultFontFor(nullptr) == Font(-16, "宋体"));
  // DefaultFontFor returns the very font it is given when the pointer is not null, and the profile
  // font when it is null.
  EXPECT_EQ(&DefaultFontFor(&doc.default_font), &doc.default_font);
}

TEST(DefaultFont, ANewPlanTakesTheProfilesFontWhenTheProfileHasOne) {
  {
    CPertDoc doc;  // no font in the profile: the settings' work font stays
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.default_font == doc.pert_prop->work_logfont);
  }
  const ProfileFont profile(Font(-18, "黑体"));
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(doc.default_font == Font(-18, "黑体"));
  EXPECT_TRUE(CPertJob(&doc).font == Font(-18, "黑体"));
}

}  // namespace
