/*
 * Checks that the legacy-archive import filter is chosen only by a path's last extension, in any
 * letter case, and that opening a `.pet` path that does not exist fails both through the filter
 * and through the document.
 */
#include "model/io/ImportFilter.h"

#include <gtest/gtest.h>

#include "model/document/PertDoc.h"

namespace {

struct ImportFilterCase {
  const char* path;
  const char* usage_event;  // null: a native document
};

// Only the final suffix counts: `.v2.Pet` finds the filter, but `.pet.ndx` and a path with no
// extension find none.
constexpr ImportFilterCase kImportFilterCases[] = {
    {"/plans/tower.pet", "打开pet文件"},
    {"/plans/tower.PET", "打开pet文件"},
    {"/plans/tower.v2.Pet", "打开pet文件"},
    {"/plans/tower.ndx", nullptr},
    {"/plans/tower.json", nullptr},
    {"/plans/tower.pet.ndx", nullptr},
    {"/plans/tower", nullptr},
};

}  // namespace

TEST(ImportFilter, TheLegacyArchiveIsChosenByItsExtensionAlone) {
  for (const ImportFilterCase& c : kImportFilterCases) {
    const io::ImportFilter* filter = io::FindImportFilter(QString::fromUtf8(c.path));
    if (!c.usage_event) {
      EXPECT_EQ(filter, nullptr) << c.path;
      continue;
    }
    ASSERT_NE(filter, nullptr) << c.path;
    EXPECT_STREQ(filter->usage_event, c.usage_event) << c.path;
  }
}

TEST(ImportFilter, AMissingLegacyArchiveIsNotRead) {
  CPertDoc doc;
  const QString path = QStringLiteral("/plans/tower.pet");
  const io::ImportFilter* filter = io::FindImportFilter(path);
  ASSERT_NE(filter, nullptr);
  // The path points at no file, so the filter's `open` and the document's own legacy open must
  // both return false rather than leave a half-read document.
  EXPECT_FALSE(filter->open(doc, path));
  EXPECT_FALSE(doc.OpenLegacyDocument(path));
}
