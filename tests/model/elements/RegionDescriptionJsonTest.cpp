/*
 * Checks that a region divider and its column settings are written to JSON and read back
 * unchanged. Each test sets values, writes them, checks the member keys in their written order,
 * reads them into a fresh object, compares the fields, and writes again to confirm the same
 * document results. Sparse and over-wide input are read too, to pin down how absent members and
 * out-of-range values land.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "common/JsonTestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJobType.h"
#include "model/settings/JobTypeSetting.h"

using testsupport::Keys;
using testsupport::Parse;
using testsupport::Written;
using testsupport::WrittenBy;

TEST(RegionDescriptionJson, DividerRoundTrip) {
  CPertDoc doc;
  CPertJobType divider(&doc);
  EXPECT_EQ(divider.job_type, 7);
  EXPECT_EQ(divider.name, QString::fromUtf8("区域说明"));
  EXPECT_EQ(divider.is_addsplid, 1);
  // The members are moved off the defaults checked above, so a member that the reader skipped
  // would show up in the comparisons below.
  divider.position = RECT{10, 20, 110, 220};
  divider.name = QString::fromUtf8("土建 一区");
  divider.forign_name = "Civil";
  divider.pert_row = 4;
  divider.is_addsplid = 0;

  const JsonDocument json = Written(divider);
  EXPECT_EQ(Keys(json), (std::vector<std::string>{"position", "name", "forign_name", "job_type",
                                                  "pert_row", "is_addsplid"}));
  // Row 4 in memory is written as 3; reading 3 back gives 4 again.
  EXPECT_EQ(json["pert_row"].GetInt(), 3);  // rows are 0-based in the file

  CPertJobType copy(&doc);
  copy.ReadJson(json);
  EXPECT_EQ(copy.position.left, 10);
  EXPECT_EQ(copy.position.bottom, 220);
  EXPECT_EQ(copy.name, divider.name);
  EXPECT_EQ(copy.forign_name, "Civil");
  EXPECT_EQ(copy.pert_row, 4);
  EXPECT_EQ(copy.is_addsplid, 0);
  // Writing the copy again gives the same document, so reading lost nothing.
  EXPECT_EQ(Written(copy), json);

  // Absent members read as 0 and empty texts; the kind is taken from the file as it is.
  const JsonDocument sparse = Parse(R"({"job_type":3})");
  CPertJobType bare(&doc);
  bare.ReadJson(sparse);
  EXPECT_EQ(bare.job_type, 3);
  EXPECT_TRUE(bare.name.isEmpty());
  // An absent row reads as file row 0, which the shift to 1-based rows turns into 1.
  EXPECT_EQ(bare.pert_row, 1);
  EXPECT_EQ(bare.is_addsplid, 0);
}

TEST(RegionDescriptionJson, ColumnSettingsRoundTrip) {
  CJobTypeSetting setting;
  EXPECT_EQ(setting.width, 100);
  EXPECT_EQ(setting.vert_align, 1);
  EXPECT_EQ(setting.line_color, 0xC08080u);
  setting.same_height = 0;
  setting.width = 180;
  setting.show = 0;
  setting.horz_align = 2;
  setting.vert_align = 0;
  setting.line_width = 5;
  setting.line_color = 0xFFFFFFFF;

  const JsonDocument json =
      WrittenBy([&](JsonValue& o, JsonAllocator& a) { setting.ToJson(o, a); });
  EXPECT_EQ(Keys(json), (std::vector<std::string>{"same_height", "width", "show", "horz_align",
                                                  "vert_align", "line_width", "line_color"}));
  // 0xFFFFFFFF is beyond a signed 32-bit value, so it is only kept whole if it is written as
  // unsigned.
  EXPECT_TRUE(json["line_color"].IsUint());

  CJobTypeSetting copy;
  copy.FromJson(json);
  EXPECT_EQ(copy.same_height, 0);
  EXPECT_EQ(copy.width, 180);
  EXPECT_EQ(copy.show, 0);
  EXPECT_EQ(copy.horz_align, 2);
  EXPECT_EQ(copy.vert_align, 0);
  EXPECT_EQ(copy.line_width, 5);
  EXPECT_EQ(copy.line_color, 0xFFFFFFFFu);
  EXPECT_EQ(WrittenBy([&](JsonValue& o, JsonAllocator& a) { copy.ToJson(o, a); }), json);

  // The alignments are 16-bit values.
  const JsonDocument wide = Parse(R"({"horz_align":65538})");
  copy.FromJson(wide);
  // 65538 is 65536 + 2, so only the low 16 bits, 2, remain.
  EXPECT_EQ(copy.horz_align, 2);
}
