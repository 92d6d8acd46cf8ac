// Plans holding hostile values of every kind the readers bound (fonts, annotation geometry,
// rows, pictures, password hashes), made by a seeded generator, go through the open road: each
// is refused with one message, or opens, is painted in every diagram form with its address space
// allowed to grow only so far, is saved, and the saved text opens again and saves unchanged.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "base/PasswordHash.h"
#include "common/AddressSpaceCap.h"
#include "common/HostilePlan.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProp.h"
#include "views/OffscreenView.h"

namespace {

using testsupport::HostileOutcome;
using testsupport::HostilePlan;
using testsupport::ScriptedPrompt;

// The plans of a run: a fixed seed and count, so that every run goes through the same plans.
// NODRIX_HOSTILE_SEED and NODRIX_HOSTILE_PLANS give others for a longer run by hand.
std::uint32_t HostileSeed() {
  const char* given = std::getenv("NODRIX_HOSTILE_SEED");
  return given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : 20261214u;
}
int HostilePlanCount() {
  const char* given = std::getenv("NODRIX_HOSTILE_PLANS");
  return given ? std::max(1, std::atoi(given)) : 80;
}

// Lets the address space grow by at most `headroom` bytes while it lives, then puts the limit
// back as it was.
class HostileGrowthCap {
 public:
  explicit HostileGrowthCap(std::uint64_t headroom) {
    kept_ = getrlimit(RLIMIT_AS, &limit_) == 0;
    capped_ = kept_ && testsupport::CapAddressSpaceGrowth(headroom);
  }
  ~HostileGrowthCap() {
    if (kept_) setrlimit(RLIMIT_AS, &limit_);
  }
  bool capped() const { return capped_; }

 private:
  rlimit limit_{};
  bool kept_ = false;
  bool capped_ = false;
};

// The answers to the password dialog: cancel, or one wrong entry and then cancel.
void ScriptHostilePrompt(const HostilePlan& plan, ScriptedPrompt& prompt) {
  if (plan.outcome == HostileOutcome::kPassword && !plan.cancel_password)
    prompt.passwords << QString::fromUtf8("错误的口令");
}

// Opens a plan text through the open road into a document as the open road hands it over.
bool OpenHostileText(const QByteArray& text, CPertDoc& doc) {
  const QString path = testsupport::TestHome() + "/hostile-plans/plan.ndx";
  EXPECT_TRUE(testsupport::WriteFileBytes(path, text));
  doc.ClearLists();
  return doc.OpenNdxFile(path);
}

// One paint of the whole client area of the view.
void PaintHostileView(CPertView& view) {
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.PaintClient(painter, image.rect());
}

// The plan shown in a view, scheduled and laid out, and painted once at its start, as opening
// shows it.
std::unique_ptr<CPertView> ShowHostilePlan(CPertDoc& doc) {
  std::unique_ptr<CPertView> view = testsupport::ShowOffscreenView(doc, 200, 150);
  PaintHostileView(*view);
  return view;
}

// The shown plan painted in every diagram form; then the form it had is put back, laid out
// again and painted scrolled to the far corner of its diagram and back at its start.
void PaintHostilePlanInEveryForm(CPertDoc& doc, CPertView& view) {
  const int form = doc.pert_prop->pert_mode;
  for (int f = 0; f <= 7; ++f) {
    doc.pert_prop->pert_mode = f;
    if (FormOf(f) != DiagramForm::kBar) {
      doc.ComputeSchedule();
      doc.Relayout();
    }
    PaintHostileView(view);
  }
  doc.pert_prop->pert_mode = form;
  doc.ComputeSchedule();
  doc.Relayout();
  for (const bool farCorner : {true, false}) {
    view.UpdateScrollSizes();
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    across->setValue(farCorner ? across->maximum() : 0);
    down->setValue(farCorner ? down->maximum() : 0);
    PaintHostileView(view);
  }
}

// The "file" texts of the annotation entries of a written plan.
std::vector<QByteArray> WrittenPictureTexts(const QByteArray& written) {
  std::vector<QByteArray> texts;
  const JsonDocument root = testsupport::Parse(written);
  const auto list = root.FindMember("annotations");
  if (list == root.MemberEnd() || !list->value.IsArray()) return texts;
  for (const JsonValue& entry : list->value.GetArray()) {
    if (!entry.IsObject()) continue;
    const auto file = entry.FindMember("file");
    if (file != entry.MemberEnd() && file->value.IsString())
      texts.emplace_back(file->value.GetString(),
                         static_cast<qsizetype>(file->value.GetStringLength()));
  }
  return texts;
}

// A picture text put into a plan is kept by a save: as it was, or as other Base64 lines of the
// same bytes.
bool HostilePictureKept(const QByteArray& put, const std::vector<QByteArray>& written) {
  const QByteArray bytes = QByteArray::fromBase64(put);
  for (const QByteArray& w : written)
    if (w == put || (!bytes.isEmpty() && QByteArray::fromBase64(w) == bytes)) return true;
  return false;
}

// A saved plan without its calendar's day tables, which hold nothing hostile and are most of
// its text: read without them, the plan takes the default calendar.
QByteArray WithoutDayTables(const QByteArray& saved) {
  JsonDocument root = testsupport::Parse(saved);
  root.RemoveMember("info_base");
  return QByteArray::fromStdString(testsupport::ToText(root));
}

QString DescribeHostilePlan(int index, const HostilePlan& plan) {
  return QStringLiteral("plan %1 of seed %2:\n  ").arg(index).arg(HostileSeed()) +
         plan.changes.join(QStringLiteral("\n  "));
}

TEST(HostilePlans, OpenPaintSaveAndOpenAgain) {
  testsupport::HostilePlanGenerator generator(HostileSeed(), testsupport::HostileBasePlanText());
  std::map<HostileOutcome, int> outcomes;
  int painted = 0;
  int pictures = 0;
  const int count = HostilePlanCount();
  for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
    const HostilePlan plan = generator.Next();
    SCOPED_TRACE(DescribeHostilePlan(i, plan).toStdString());
    ++outcomes[plan.outcome];
    ASSERT_FALSE(plan.text.isEmpty());
    // A work factor beyond the bound is never run: the text is malformed to the hash check.
    for (const QString& hash : plan.unbounded_hashes)
      EXPECT_EQ(password_hash::IterationsOf(hash), 0) << hash.toStdString();

    ScriptedPrompt prompt;
    ScriptHostilePrompt(plan, prompt);
    CPertDoc doc;
    const bool opened = OpenHostileText(plan.text, doc);
    switch (plan.outcome) {
      case HostileOutcome::kOpens:
        EXPECT_TRUE(opened);
        EXPECT_EQ(prompt.texts, QStringList());
        break;
      case HostileOutcome::kRefused:
        EXPECT_FALSE(opened);
        ASSERT_EQ(prompt.texts.size(), 1);
        EXPECT_TRUE(prompt.texts[0].startsWith(QString::fromUtf8("ndx文件格式有错！")))
            << prompt.texts[0].toStdString();
        break;
      case HostileOutcome::kPassword:
        // Refused only after a message, or when the dialog was cancelled.
        if (!opened) {
          EXPECT_TRUE(!prompt.texts.isEmpty() ||
                      (plan.cancel_password && prompt.password_requests > 0));
        }
        break;
    }
    if (!opened) continue;

    {
      const HostileGrowthCap cap(std::uint64_t{1} << 30);
      ASSERT_TRUE(cap.capped());
      const std::unique_ptr<CPertView> view = ShowHostilePlan(doc);
      PaintHostilePlanInEveryForm(doc, *view);
    }
    ++painted;
    const qsizetype shown = prompt.texts.size();
    const QByteArray written = doc.WriteJson();
    EXPECT_EQ(prompt.texts.size(), shown) << "a message while saving";
    const std::vector<QByteArray> kept = WrittenPictureTexts(written);
    for (const QByteArray& picture : plan.pictures) {
      EXPECT_TRUE(HostilePictureKept(picture, kept)) << picture.left(80).toStdString();
      ++pictures;
    }

    // The saved plan opens as the first did, and its text read and saved again stays as it is.
    QByteArray saved = written;
    QByteArray savedBefore;
    for (int round = 0; round < 2; ++round) {
      ScriptedPrompt again;
      ScriptHostilePrompt(plan, again);
      CPertDoc reopened;
      ASSERT_TRUE(OpenHostileText(WithoutDayTables(saved), reopened))
          << "round " << round << ": " << again.texts.join(QLatin1Char('|')).toStdString();
      if (plan.outcome == HostileOutcome::kOpens) {
        EXPECT_EQ(again.texts, QStringList());
      }
      savedBefore = saved;
      saved = reopened.WriteJson();
    }
    EXPECT_TRUE(testsupport::SameText(savedBefore, saved));
    const std::vector<QByteArray> keptAgain = WrittenPictureTexts(saved);
    for (const QByteArray& picture : plan.pictures)
      EXPECT_TRUE(HostilePictureKept(picture, keptAgain)) << picture.left(80).toStdString();
  }
  // Every outcome was reached, and many plans went the whole way.
  EXPECT_GT(outcomes[HostileOutcome::kOpens], count / 4);
  EXPECT_GT(outcomes[HostileOutcome::kRefused], count / 20);
  EXPECT_GT(outcomes[HostileOutcome::kPassword], count / 20);
  EXPECT_GT(painted, count / 3);
  EXPECT_GT(pictures, count / 10);
}

// The same seed gives the same plans; the plan the values go into has a font record in every
// place a plan keeps one, and each is reached.
TEST(HostilePlans, GeneratorIsRepeatableAndReachesEveryFontRecord) {
  const QByteArray base = testsupport::HostileBasePlanText();
  testsupport::HostilePlanGenerator first(7, base);
  testsupport::HostilePlanGenerator second(7, base);
  QStringList changes;
  for (int i = 0; i < 60; ++i) {
    const HostilePlan a = first.Next();
    const HostilePlan b = second.Next();
    ASSERT_EQ(a.text, b.text) << i;
    changes += a.changes;
  }
  const QString all = changes.join(QLatin1Char('\n'));
  const char* const fontPlaces[] = {"plan.pert_prop.work_logfont",
                                    "plan.pert_prop.num_logfont",
                                    "plan.pert_prop.title_logfont",
                                    "plan.pert_prop.table_logfont",
                                    "plan.pert_prop.script_logfont",
                                    "plan.pert_prop.script1_logfont",
                                    "plan.pert_prop.jobtype_logfont",
                                    "plan.pert_prop.src_logfont",
                                    "plan.pert_prop.src_label_logfont",
                                    "plan.pert_prop.annotation_logfont",
                                    "plan.pert_prop.data_gap_font",
                                    "plan.pert_prop.data_gap_num_font",
                                    "plan.tasks[1].font",
                                    "plan.groups[0].font",
                                    "plan.group_shows[0].font",
                                    "plan.annotations[0].anno_font"};
  for (const char* place : fontPlaces)
    EXPECT_TRUE(all.contains(QString::fromUtf8(place) + ".lfHeight = ")) << place;
}

}  // namespace
