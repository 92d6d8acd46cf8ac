// Pictures in a plan are hostile input: the pixel limit holds for what the decoder really makes,
// the pictures of one plan stay within their memory when it opens and when pictures are
// inserted, and a save that runs out of memory while it makes the plan's text ends with a
// message and leaves the file as it was.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "common/AddressSpaceCap.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/formats/FormatTable.h"
#include "storage/7zDocArchive.h"
#include "storage/ArchivePasswords.h"
#include "storage/DocumentFile.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScriptedPrompt;
using testsupport::WriteFileBytes;

QByteArray PictureMemoryLe16(int v) {
  QByteArray b(2, '\0');
  b[0] = static_cast<char>(v & 0xFF);
  b[1] = static_cast<char>((v >> 8) & 0xFF);
  return b;
}

QByteArray PictureMemoryLe32(quint32 v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// A GIF of 35 bytes whose one frame covers width × height pixels: two colours and next to no
// image data, decoded to 4 bytes a pixel.
QByteArray PictureMemoryGifBomb(int width, int height) {
  QByteArray b("GIF89a");
  b += PictureMemoryLe16(width) + PictureMemoryLe16(height);
  b += QByteArray("\x80\x00\x00", 3);              // a global table of two colours
  b += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);  // black, white
  b += '\x2C';
  b += PictureMemoryLe16(0) + PictureMemoryLe16(0) + PictureMemoryLe16(width) +
       PictureMemoryLe16(height);
  b += '\x00';
  b += QByteArray("\x02\x02\x4C\x01\x00", 5);  // LZW: code size 2, one block of two bytes
  b += '\x3B';
  return b;
}

QByteArray PictureMemoryPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

// An icon file whose directory tells one 16 × 16 picture while the PNG it holds is `side` ×
// `side` pixels of 4 bytes.
QByteArray PictureMemoryLyingIcon(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const QByteArray png = PictureMemoryPng(image);
  QByteArray b = PictureMemoryLe16(0) + PictureMemoryLe16(1) + PictureMemoryLe16(1);
  b += QByteArray("\x10\x10\x00\x00", 4);  // 16 × 16, no palette
  b += PictureMemoryLe16(1) + PictureMemoryLe16(32) +
       PictureMemoryLe32(static_cast<quint32>(png.size())) + PictureMemoryLe32(22);
  return b + png;
}

// The annotation entry of a plan file holding the picture bytes.
QByteArray PictureMemoryEntry(const QByteArray& picture) {
  return R"({"rect":{"left":0,"top":0,"right":90,"bottom":30},"type":1,"file":")" +
         picture.toBase64() + "\"}";
}

// A plan as plain JSON text with one picture annotation per picture.
QByteArray PictureMemoryPlan(const QList<QByteArray>& pictures) {
  QByteArray text = R"({"store_type":"nodrix","tasks":[{"name":"p"}],"annotations":[)";
  for (qsizetype i = 0; i < pictures.size(); ++i) {
    if (i > 0) text += ',';
    text += PictureMemoryEntry(pictures[i]);
  }
  return text + "]}";
}

// Ends a death-test child with `code`, telling why on the error output.
[[noreturn]] void PictureMemoryExit(int code, const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::_Exit(code);
}

QString PictureMemoryMegabytes() {
  return QString::number(CImageAnnotation::kMaxPlanPictureBytes >> 20);
}

// A folder for a test's files, shared with its death-test children: they run the program
// afresh, so the parent tells them its folder through the environment.
class PictureMemoryFolder {
 public:
  PictureMemoryFolder() {
    const QByteArray inherited = qgetenv(kVariable);
    if (!inherited.isEmpty()) {
      path_ = QString::fromLocal8Bit(inherited);
      return;
    }
    own_ = std::make_unique<QTemporaryDir>();
    path_ = own_->path();
    qputenv(kVariable, path_.toLocal8Bit());
  }
  ~PictureMemoryFolder() {
    if (own_) qunsetenv(kVariable);
  }
  PictureMemoryFolder(const PictureMemoryFolder&) = delete;
  PictureMemoryFolder& operator=(const PictureMemoryFolder&) = delete;

  QString filePath(const QString& name) const { return QDir(path_).filePath(name); }

 private:
  static constexpr const char* kVariable = "NODRIX_PICTURE_MEMORY_TEST_FOLDER";
  std::unique_ptr<QTemporaryDir> own_;
  QString path_;
};

TEST(PictureMemory, TheLimitsAreTheOnesNamed) {
  EXPECT_EQ(CImageAnnotation::kMaxPlanPictureBytes, 512 * 1024 * 1024);
  // A picture of ten million pixels at 8 bytes a pixel (80,000,000 bytes) fits the decoders'
  // limit.
  EXPECT_EQ(CImageAnnotation::kDecodeLimitMegabytes, 77);
}

// Thirty GIFs of 35 bytes, each 6,000 × 1,600 pixels (38.4 MB decoded, 1.15 GB together), in one
// plan opened by a process that may grow by only 768 MB: the plan opens with the pictures that
// fit its memory (13 of 38.4 MB within 512 MB) and one message; the others stay undecoded and the
// save writes them back as they were read.
TEST(PictureMemory, GifBombsOpenWithinThePlansMemoryAndAreSavedBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const PictureMemoryFolder dir;
  const QString plan = dir.filePath(QStringLiteral("bombs.ndx"));
  const QString saved = dir.filePath(QStringLiteral("saved.ndx"));
  const QByteArray bomb = PictureMemoryGifBomb(6000, 1600);
  ASSERT_EQ(bomb.size(), 35);
  ASSERT_TRUE(WriteFileBytes(plan, PictureMemoryPlan(QList<QByteArray>(30, bomb))));
  constexpr size_t kShown = 13;
  EXPECT_EXIT(
      {
        if (!testsupport::CapAddressSpaceGrowth(std::uint64_t{768} << 20)) std::_Exit(2);
        ScriptedPrompt prompt;
        CPertDoc doc;
        if (!formats::ReadPlanFile(doc, plan)) PictureMemoryExit(3, "not opened");
        if (doc.annotations.size() != kShown) PictureMemoryExit(4, "pictures shown");
        if (prompt.texts !=
            QStringList{QString::fromUtf8(kPicturesNotShownText).arg(PictureMemoryMegabytes())})
          PictureMemoryExit(5, qPrintable(prompt.texts.join('|')));
        if (!doc.OnSaveDocument(saved)) PictureMemoryExit(6, "not saved");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");

  QByteArray text;
  ASSERT_TRUE(C7zDocArchive::GetForThread().ExtractFromFile(
      saved, archivepasswords::CurrentArchivePassword(), text));
  const JsonDocument written = testsupport::Parse(text);
  ASSERT_TRUE(written.IsObject());
  const JsonValue& list = written["annotations"];
  ASSERT_EQ(list.Size(), 30u);
  // The pictures shown come first, written as PNG of their size; the others follow as read.
  QByteArray shown;
  ASSERT_TRUE(DecodeBase64Text(QByteArray(list[0]["file"].GetString()), shown));
  EXPECT_EQ(QImage::fromData(shown).size(), QSize(6000, 1600));
  const JsonDocument entry = testsupport::Parse(PictureMemoryEntry(bomb));
  for (rapidjson::SizeType i = kShown; i < list.Size(); ++i)
    EXPECT_EQ(testsupport::ToText(list[i]), testsupport::ToText(entry)) << i;
}

// Icon files whose directory tells 16 × 16 while the PNG inside is far larger are refused when
// inserted and when read from a plan. The larger one would take 125 MB decoded, beyond what
// the decoders may allocate, and is never decoded (the process may grow by only 100 MiB); the
// other (43.6 MB) decodes within that limit and is refused by the size it turns out to have.
TEST(PictureMemory, IconLyingAboutItsSizeIsRefusedOnInsertAndOnOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const PictureMemoryFolder dir;
  const struct {
    int side;
    CImageAnnotation::LoadResult inserted;
    int advice;  // the side the too-large message advises, 0 when not decoded
  } cases[] = {
      {5600, CImageAnnotation::LoadResult::kUndecodable, 0},
      {3300, CImageAnnotation::LoadResult::kTooLarge, 3162},
  };
  QList<QByteArray> icons;
  for (const auto& c : cases) {
    // Made once: the child finds the files the parent made.
    const QString path = dir.filePath(QStringLiteral("lying%1.ico").arg(c.side));
    if (!QFile::exists(path)) {
      ASSERT_TRUE(WriteFileBytes(path, PictureMemoryLyingIcon(c.side)));
    }
    icons.append(ReadFileBytes(path));
  }
  EXPECT_EXIT(
      {
        if (!testsupport::CapAddressSpaceGrowth(std::uint64_t{100} << 20)) std::_Exit(2);
        CPertDoc doc;
        for (size_t i = 0; i < std::size(cases); ++i) {
          const QString path = dir.filePath(QStringLiteral("lying%1.ico").arg(cases[i].side));
          ScriptedPrompt prompt;
          CImageAnnotation::LoadResult result{};
          CImageAnnotation inserted(&doc, path, RECT{}, &result);
          if (result != cases[i].inserted || !inserted.picture.isNull() || inserted.loaded)
            PictureMemoryExit(3, std::to_string(static_cast<int>(result)).c_str());
          const QStringList messages = cases[i].advice
                                           ? QStringList{QString::fromUtf8(kPictureTooLargeText)
                                                             .arg(path)
                                                             .arg(cases[i].advice)
                                                             .arg(cases[i].advice)}
                                           : QStringList{};
          if (prompt.texts != messages) PictureMemoryExit(4, qPrintable(prompt.texts.join('|')));
          if (AnnotationFromJson(&doc, testsupport::Parse(PictureMemoryEntry(icons[i]))))
            PictureMemoryExit(5, "read from the plan");
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Inserted pictures stay within the plan's memory: a picture that would take it beyond is
// refused with a message; a picture shared by copies (pasted, cloned) counts once.
TEST(PictureMemory, InsertedPictureBeyondThePlansMemoryIsRefused) {
  QTemporaryDir dir;
  CPertDoc doc;
  // Thirteen pictures of 40,000,000 bytes (never filled, so never touched): 16,870,912 bytes of
  // the 536,870,912 are left.
  for (int i = 0; i < 13; ++i)
    doc.annotations.emplace_back<CImageAnnotation>(&doc, RECT{0, 0, 10, 10})->picture =
        QImage(10000, 1000, QImage::Format_ARGB32);
  for (int i = 0; i < 20; ++i) doc.annotations.push_back(doc.annotations[0]->Clone());
  const auto file = [&dir](const char* name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(WriteFileBytes(path, PictureMemoryPng(image)));
    return path;
  };
  const QString fits = file("fits.png", 2000, 2000);    // 16,000,000 bytes
  const QString beyond = file("beyond.png", 500, 500);  // 1,000,000 bytes of 870,912 left
  ScriptedPrompt prompt;
  EXPECT_EQ(InsertPictureAnnotations(doc, {fits, beyond}, RECT{}), 1);
  ASSERT_EQ(doc.annotations.size(), 13u + 20u + 1u);
  EXPECT_EQ(static_cast<const CImageAnnotation*>(doc.annotations[33])->picture.size(),
            QSize(2000, 2000));
  EXPECT_EQ(
      prompt.texts,
      QStringList{QString::fromUtf8(kPictureOverBudgetText).arg(beyond, PictureMemoryMegabytes())});
}

// A plan whose picture's text cannot be made for want of memory. The process may grow by too
// little for it, and its failed allocations answer no memory instead of ending the process
// (the sanitizer is told so for the death-test children, which start afresh).
class PictureMemorySave : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* options = std::getenv("ASAN_OPTIONS");
    had_options_ = options != nullptr;
    if (options) options_ = options;
    const std::string nulls = "allocator_may_return_null=1";
    setenv("ASAN_OPTIONS", options_.empty() ? nulls.c_str() : (options_ + ":" + nulls).c_str(), 1);
    // 40 MB of PNG bytes kept as read: 55 MB of Base64 text, and as much again in the JSON
    // value, for a picture whose pixels are small.
    picture_ = doc_.annotations.emplace_back<CImageAnnotation>(&doc_, RECT{0, 0, 90, 30});
    picture_->picture = QImage(2, 2, QImage::Format_RGB32);
    picture_->picture.fill(Qt::red);
    picture_->png = QByteArray(40 << 20, '\x5A');
  }
  void TearDown() override {
    if (had_options_) {
      setenv("ASAN_OPTIONS", options_.c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
  }

  CPertDoc doc_;
  CImageAnnotation* picture_ = nullptr;
  bool had_options_ = false;
  std::string options_;
};

// The Base64 text fits the 80 MB the process may grow by; its copy into the JSON value does not.
// The writer answers no text instead of writing through the failed allocation.
TEST_F(PictureMemorySave, WriterAnswersNoTextWhenMemoryRunsOut) {
  EXPECT_EXIT(
      {
        if (!testsupport::CapAddressSpaceGrowth(std::uint64_t{80} << 20)) std::_Exit(2);
        ScriptedPrompt prompt;
        if (!doc_.WriteJson().isEmpty()) PictureMemoryExit(3, "a text");
        if (!prompt.texts.isEmpty()) PictureMemoryExit(4, qPrintable(prompt.texts.join('|')));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The save road: the text grows beyond the 200 MB the process may grow by while the archive
// packs it. The save ends with its message; the plan's file is as it was and no temporary file
// is left.
TEST_F(PictureMemorySave, SaveThatRunsOutOfMemoryLeavesTheFileAsItWas) {
  const PictureMemoryFolder dir;
  const QString target = dir.filePath(QStringLiteral("plan.ndx"));
  ASSERT_TRUE(WriteFileBytes(target, "the saved plan"));
  EXPECT_EXIT(
      {
        if (!testsupport::CapAddressSpaceGrowth(std::uint64_t{200} << 20)) std::_Exit(2);
        ScriptedPrompt prompt;
        if (doc_.OnSaveDocument(target)) PictureMemoryExit(3, "saved");
        if (prompt.texts != QStringList{QString::fromUtf8(kSaveTextFailedText)})
          PictureMemoryExit(4, qPrintable(prompt.texts.join('|')));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFileBytes(target), QByteArray("the saved plan"));
  EXPECT_FALSE(QFile::exists(target + QLatin1String(documentfile::kTempSuffix)));
}

}  // namespace
