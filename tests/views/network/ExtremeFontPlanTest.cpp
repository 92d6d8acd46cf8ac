// A plan whose fonts carry heights far past any screen's (from a damaged file, or the default font
// kept in the profile) opens and is painted in every network form.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <climits>
#include <memory>

#include "base/gdi/FontUtil.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/settings/DefaultFont.h"
#include "model/settings/PertProp.h"
#include "views/network/PertView.h"

namespace {

// The profile's default font, as the test sets it, put back afterwards.
class ProfileFontKept {
 public:
  ProfileFontKept() : kept_(ProfileDefaultFont()) {}
  ~ProfileFontKept() { SetProfileDefaultFont(kept_); }

 private:
  LOGFONTW kept_;
};

// The part of the diagram the view shows first, painted at 100 %.
QImage PaintFirstScreen(CPertDoc& doc) {
  CPertView view(&doc);
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.show();
  view.resize(400, 300);
  QCoreApplication::processEvents();
  view.UpdateScrollSizes();
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.PaintClient(painter, image.rect());
  return image;
}

TEST(ExtremeFontPlan, OpensAndPaintsWithEveryFontAtAnExtremeHeight) {
  const int heights[] = {70000, -70000, INT_MIN};
  for (const int height : heights) {
    SCOPED_TRACE(height);
    const ProfileFontKept profileFont;
    LOGFONTW profile = DefaultLogFont();
    profile.lfHeight = height;
    SetProfileDefaultFont(profile);
    CPertDoc made;
    testsupport::BuildSampleBridge(made);
    // Every font record of the plan, those of the works and groups made with the profile's font
    // among them, at the height.
    QByteArray text = made.WriteJson();
    const QString replaced =
        QString::fromUtf8(text).replace(QRegularExpression(QStringLiteral("\"lfHeight\":-?\\d+")),
                                        QStringLiteral("\"lfHeight\":%1").arg(height));
    ASSERT_NE(replaced, QString::fromUtf8(text));
    ASSERT_FALSE(replaced.contains(QStringLiteral("\"lfHeight\":-12")));
    text = replaced.toUtf8();
    const QString path = testsupport::TestHome() + "/extreme-fonts/plan.ndx";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, text));

    testsupport::ScriptedPrompt prompt;
    CPertDoc doc;
    doc.ClearLists();
    ASSERT_TRUE(doc.OpenNdxFile(path));
    EXPECT_TRUE(prompt.texts.isEmpty());
    EXPECT_EQ(doc.pert_prop->work_logfont.lfHeight, height);
    for (const int form : {0, 1, 2, 3, 5, 7}) {
      SCOPED_TRACE(form);
      doc.pert_prop->pert_mode = form;
      doc.ComputeSchedule();
      doc.Relayout();
      const QImage image = PaintFirstScreen(doc);
      EXPECT_FALSE(image.isNull());
    }
  }
}

}  // namespace
