// The "annotations" section of the document file: the annotations become the document's list,
// and an entry no annotation can be made of is written back as it was read.
#include <gtest/gtest.h>

#include "common/JsonTestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/PertUndo.h"
#include "model/elements/TextAnnotation.h"

namespace {

// The plan holds four entries: a text annotation (type 0) with an anchor, an entry of type 7, an
// entry of type 1 with a file text, and a bare string. The test expects only the first to become a
// list member, so the other three must be written back unchanged and in their places.
constexpr const char* kPlan = R"({"store_type":"nodrix","tasks":[{"name":"p"}],"annotations":[
  {"rect":{"left":1,"top":2,"right":3,"bottom":4},"type":0,"contents":"甲","show_border":1,
   "anchor_type":2,"anchor_offset":{"x":-5,"y":6}},
  {"rect":{"left":0,"top":0,"right":9,"bottom":9},"type":7,"shape":"cloud"},
  {"rect":{"left":0,"top":0,"right":9,"bottom":9},"type":1,"file":"bm90IGEgcGljdHVyZQ=="},
  "stray"]})";

TEST(AnnotationSection, ReadIntoTheListAndNothingLostOnSave) {
  CPertDoc doc;
  ASSERT_TRUE(doc.ReadJson(testsupport::Parse(kPlan)));
  ASSERT_EQ(doc.annotations.size(), 1u);
  auto* note = dynamic_cast<CTextAnnotation*>(doc.annotations[0]);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->contents, QString::fromUtf8("甲"));
  EXPECT_EQ(note->anchor_type, 2);

  // Changing the text after reading shows that the written entry comes from the list member and
  // not from a copy of what was read.
  note->contents = QString::fromUtf8("乙");
  const JsonDocument written = testsupport::Parse(doc.WriteJson());
  const JsonValue& list = written["annotations"];
  // All four entries come back in the order read: the list member at index 0 and the kept ones
  // after it.
  ASSERT_EQ(list.Size(), 4u);
  EXPECT_STREQ(list[0]["contents"].GetString(), "乙");
  EXPECT_EQ(list[0]["anchor_offset"]["x"].GetInt(), -5);
  EXPECT_STREQ(list[1]["shape"].GetString(), "cloud");
  EXPECT_STREQ(list[2]["file"].GetString(), "bm90IGEgcGljdHVyZQ==");
  EXPECT_STREQ(list[3].GetString(), "stray");

  // Read again, the same: the kept entries do not pile up.
  CPertDoc again;
  // If kept entries were added to the ones already held on each read, this second round trip would
  // write more than four entries.
  ASSERT_TRUE(again.ReadJson(written));
  EXPECT_EQ(again.annotations.size(), 1u);
  EXPECT_EQ(testsupport::Parse(again.WriteJson())["annotations"].Size(), 4u);
}

TEST(AnnotationSection, UndoGivesBackTextAndPictureAnnotations) {
  CPertDoc doc;
  auto* note = doc.annotations.emplace_back<CTextAnnotation>(&doc, RECT{0, 0, 50, 20});
  note->contents = QStringLiteral("before");
  auto* picture = doc.annotations.emplace_back<CImageAnnotation>(&doc, RECT{0, 0, 8, 8});
  picture->picture = QImage(2, 2, QImage::Format_RGB32);
  picture->picture.fill(Qt::red);
  CPertUndo snapshot;
  // The call with false takes the snapshot and the call with true restores it.
  doc.SaveOrRestoreUndo(snapshot, false);

  note->contents = QStringLiteral("after");
  // After the snapshot the text changes and the picture annotation is erased, so the restore must
  // rebuild a member of the other type as well as put the text back.
  doc.annotations.Erase(1);
  doc.SaveOrRestoreUndo(snapshot, true);
  ASSERT_EQ(doc.annotations.size(), 2u);
  EXPECT_EQ(dynamic_cast<CTextAnnotation*>(doc.annotations[0])->contents, QStringLiteral("before"));
  auto* back = dynamic_cast<CImageAnnotation*>(doc.annotations[1]);
  ASSERT_NE(back, nullptr);
  // The pixel shows that the image content itself came back, and the last check shows that the
  // rebuilt annotation points at the document it was restored into.
  EXPECT_EQ(back->picture.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(back->doc, &doc);
}

}  // namespace
