/*
 * Checks how the format table chooses a reader for a path, and how reading and opening a plan go
 * through it. A .pet path, its suffix in any case, goes to the DOS network format when the file
 * starts with the DOS mark and to the legacy archive format otherwise; every other path goes to
 * the native format. A missing file is refused with a message before any format reads it. A plan
 * read without fault is unmodified, and a converting format's plan is saved as a numbered native
 * copy in the temporary folder.
 */
#include "model/formats/FormatTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <typeinfo>

#include "base/Folders.h"
#include "base/WinTypes.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/formats/DocumentFormat.h"
#include "model/formats/DosNetworkFormat.h"
#include "model/formats/NdxFormat.h"
#include "model/formats/PetFormat.h"

using testsupport::ScriptedPrompt;

namespace {

// Files go under the test home's formats folder, so cases with the same name overwrite one
// another.
QString MakeFile(const QString& name, const QByteArray& bytes) {
  const QString path = testsupport::TestHome() + "/formats/" + name;
  testsupport::WriteFileBytes(path, bytes);
  return path;
}

// The first bytes of a DOS-era network file: the words 53182 and 400.
const QByteArray kDosMark("\xBE\xCF\x90\x01", 4);

enum class Taken { kDos, kPet, kNdx };

struct FormatCase {
  const char* name;
  bool dosMark;
  Taken taken;
};

// Only the last suffix counts: tower.v2.Pet is a legacy archive and tower.pet.ndx is native. The
// DOS mark decides only among .pet files, so a marked .ndx stays native.
constexpr FormatCase kFormatCases[] = {
    {"tower.pet", false, Taken::kPet},     {"tower.PET", false, Taken::kPet},
    {"tower.v2.Pet", false, Taken::kPet},  {"tower.pet", true, Taken::kDos},
    {"tower.PET", true, Taken::kDos},      {"tower.ndx", true, Taken::kNdx},
    {"tower.ndx", false, Taken::kNdx},     {"tower.json", false, Taken::kNdx},
    {"tower.pet.ndx", false, Taken::kNdx}, {"tower", false, Taken::kNdx},
};

// A format that is neither DOS nor legacy must be the native one, or the EXPECT_NE fails.
Taken TakenBy(const formats::CDocumentFormat& format) {
  if (dynamic_cast<const formats::CDosNetworkFormat*>(&format)) return Taken::kDos;
  if (dynamic_cast<const formats::CPetFormat*>(&format)) return Taken::kPet;
  EXPECT_NE(dynamic_cast<const formats::CNdxFormat*>(&format), nullptr);
  return Taken::kNdx;
}

// A format that records its reads and fills the plan with one work.
class FakeFormat final : public formats::CDocumentFormat {
 public:
  explicit FakeFormat(bool converts) : converts_(converts) {}
  const char* UsageEvent() const override { return "fake"; }
  bool SupportsFile(const QString&) const override { return true; }
  bool Converts() const override { return converts_; }
  // Adds one work and marks the document modified, so a caller that clears the flag after the read
  // is seen to do so. It returns the succeeds field.
  bool ReadInto(CPertDoc& fresh, const QString& path) const override {
    reads << path;
    fresh.tasks.emplace_back(&fresh);
    fresh.SetModifiedFlag(true);
    return succeeds;
  }
  // Mutable because ReadInto is const.
  mutable QStringList reads;
  bool succeeds = true;

 private:
  bool converts_;
};

// A document whose save writes the plan's text to the path, so a converted copy can be seen.
class SavingDoc : public CPertDoc {
 public:
  // Records each save and writes bytes to the path, so the copy can be checked on disk.
  bool SaveWrittenArchive(const QString& path) override {
    saved_paths << path;
    return testsupport::WriteFileBytes(path, "saved");
  }
  QStringList saved_paths;
};

}  // namespace

TEST(FormatTable, EachFileGoesToTheFormatThatTakesIt) {
  for (const FormatCase& c : kFormatCases) {
    const QString path = MakeFile(QString::fromUtf8(c.name),
                                  c.dosMark ? kDosMark + QByteArray(60, '\0') : QByteArray("plan"));
    EXPECT_EQ(TakenBy(formats::FormatFor(path)), c.taken) << c.name << " " << c.dosMark;
  }
  // Every format has its entry, the native one last: it takes every path.
  ASSERT_EQ(formats::DocumentFormats().size(), 3u);
  EXPECT_EQ(TakenBy(*formats::DocumentFormats().back()), Taken::kNdx);
}

TEST(FormatTable, AMissingFileIsRefusedBeforeAnyFormatReadsIt) {
  for (const char* name : {"nowhere/plan.ndx", "nowhere/plan.pet"}) {
    ScriptedPrompt prompt;
    CPertDoc doc;
    const QString path = testsupport::TestHome() + "/" + name;
    EXPECT_FALSE(formats::ReadPlanFile(doc, path)) << name;
    ASSERT_EQ(prompt.texts.size(), 1) << name;
    EXPECT_EQ(prompt.texts[0], QString::fromUtf8(kFileMissingText));
    EXPECT_EQ(prompt.types[0], unsigned(win::MB_OK));
    EXPECT_EQ(doc.tasks.size(), 1u);
  }
  EXPECT_EQ(formats::OpenPlanFile(testsupport::TestHome() + "/nowhere/plan.ndx"), nullptr);
}

TEST(FormatTable, AReadPlanHasNothingToSaveAndAFailedReadOpensNothing) {
  const QString path = MakeFile("read.ndx", "plan");
  FakeFormat format(false);
  CPertDoc doc;
  // The placeholder task plus the fake's one work makes two. The modified flag the fake set is
  // cleared by the read.
  ASSERT_TRUE(formats::ReadPlanFile(doc, format, path));
  EXPECT_EQ(format.reads, QStringList{path});
  EXPECT_EQ(doc.tasks.size(), 2u);
  EXPECT_FALSE(doc.IsModified());

  format.succeeds = false;
  CPertDoc failed;
  EXPECT_FALSE(formats::OpenPlanFile(failed, format, path));
  // A failed read leaves the document without a path.
  EXPECT_TRUE(failed.GetPathName().isEmpty());
}

TEST(FormatTable, AConvertedPlanIsSavedAsANumberedNativeCopyInTheTempFolder) {
  ASSERT_FALSE(GetAppDataFolder().isEmpty());  // the temporary folder lies inside it
  const QString temp = GetTempFileFolder();
  ASSERT_FALSE(temp.isEmpty());
  // a.ndx and a_1.ndx already exist, so the copy of a.pet takes the next number, a_2.ndx.
  testsupport::WriteFileBytes(temp + "a.ndx", "old");
  testsupport::WriteFileBytes(temp + "a_1.ndx", "old");

  FakeFormat converting(true);
  SavingDoc doc;
  ASSERT_TRUE(formats::OpenPlanFile(doc, converting, MakeFile("a.pet", "plan")));
  EXPECT_EQ(doc.saved_paths, QStringList{temp + "a_2.ndx"});
  EXPECT_EQ(doc.GetPathName(), temp + "a_2.ndx");
  EXPECT_EQ(doc.GetTitle(), "a_2.ndx");
  EXPECT_TRUE(QFile::exists(temp + "a_2.ndx"));

  // A native plan keeps its own path and saves nothing.
  FakeFormat native(false);
  SavingDoc opened;
  const QString own = MakeFile("b.ndx", "plan");
  ASSERT_TRUE(formats::OpenPlanFile(opened, native, own));
  EXPECT_TRUE(opened.saved_paths.isEmpty());
  // The native plan keeps its own absolute path.
  EXPECT_EQ(opened.GetPathName(), QFileInfo(own).absoluteFilePath());
}

TEST(FormatTable, AnUnreadableLegacyArchiveOpensNoPlan) {
  ScriptedPrompt prompt;
  // 64 bytes of 0x07 carry no DOS mark, so this .pet file goes to the legacy archive format, which
  // reads no plan from it.
  const QString path = MakeFile("damaged.pet", QByteArray(64, '\x07'));
  EXPECT_EQ(formats::FormatFor(path).Read(path), nullptr);
  EXPECT_EQ(formats::OpenPlanFile(path), nullptr);
  EXPECT_FALSE(prompt.texts.isEmpty());
}
