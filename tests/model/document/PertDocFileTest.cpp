// The document's open road (archive, plain text, older password) and its safe-save road.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "base/Folders.h"
#include "base/Json.h"
#include "base/TextPipe.h"
#include "base/WinTypes.h"
#include "common/JsonTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/SevenZipTool.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/formats/FormatTable.h"
#include "model/resources/SourceCount.h"
#include "model/settings/PertProjectInfo.h"
#include "storage/7zDocArchive.h"
#include "storage/ArchivePasswords.h"
#include "storage/DocumentFile.h"
#include "storage/StorageTexts.h"

using testsupport::ReadFileBytes;
using testsupport::ScriptedPrompt;
using testsupport::SevenZipTool;
using testsupport::WriteFileBytes;

namespace {

// A document whose reader records the value the open road hands it.
class RecordingReaderDoc : public CPertDoc {
 public:
  bool ReadJson(const JsonValue& root) override {
    received = QByteArray::fromStdString(testsupport::ToText(root));
    ++reads;
    return true;
  }
  QByteArray received;
  int reads = 0;
};

// Opens `path` in a new document, expecting the opening to fail; answers the prompts it showed.
template <class Doc = RecordingReaderDoc>
QStringList FailedOpenPrompts(const QString& path) {
  ScriptedPrompt prompt;
  Doc doc;
  EXPECT_FALSE(doc.OpenNdxFile(path));
  return prompt.texts;
}

const QByteArray kText = QString::fromUtf8("{\"name\":\"综合楼\",\"tasks\":[1,2,3]}").toUtf8();

// The format message with what is wrong with the file below it.
QString FormatMessage(int code, int offset, const char* cause) {
  return QString::fromUtf8(kFormatErrorText).arg(code).arg(offset) + '\n' +
         QString::fromUtf8(cause);
}

// A writer for the road that packs as it writes: answers `text`, published to the pipe it is
// given (the same bytes, not a copy), whole or only in part (then the text is given up and
// packed again). Counts its runs.
struct PublishingWriter {
  QByteArray text;
  bool whole = true;
  int runs = 0;
  QByteArray operator()(TextPipe* pipe) {
    ++runs;
    const auto published = static_cast<std::size_t>(whole ? text.size() : text.size() / 2);
    if (pipe) pipe->Publish(text.constData(), published);
    return text;
  }
};

bool SaveWritten(C7zDocArchive& archive, const QByteArray& text, const QString& path, bool whole) {
  PublishingWriter writer{text, whole};
  const bool saved = documentfile::SaveWrittenSafely(
      archive, path, 3, [&writer](TextPipe* pipe) { return writer(pipe); });
  EXPECT_LE(writer.runs, 1);
  return saved;
}

// The safe-save roads: the text written before the packing, written while it packs, and given
// up on the way (then packed whole).
struct SaveRoad {
  const char* name;
  std::function<bool(C7zDocArchive&, const QByteArray&, const QString&)> save;
};
const std::vector<SaveRoad> kSaveRoads{
    {"text packed whole", documentfile::SaveTextSafely},
    {"text packed as written",
     [](C7zDocArchive& archive, const QByteArray& text, const QString& path) {
       return SaveWritten(archive, text, path, true);
     }},
    {"text given up while packed",
     [](C7zDocArchive& archive, const QByteArray& text, const QString& path) {
       return SaveWritten(archive, text, path, false);
     }},
};

class DocFileTest : public ::testing::Test {
 protected:
  void TearDown() override { archive.test_faults = {}; }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  QString current = archivepasswords::CurrentArchivePassword();
  QString old = archivepasswords::OldArchivePassword();
  QTemporaryDir dir;
  C7zDocArchive& archive = C7zDocArchive::GetForThread();
};

TEST_F(DocFileTest, OpensArchivesPlainTextAndOldPasswordArchives) {
  struct Case {
    const char* what;
    std::function<bool(const QString&)> make;
  };
  const std::vector<Case> cases{
      {"archive written by the program",
       [&](const QString& p) { return archive.CompressToFile(p, kText, current); }},
      {"plain JSON text", [&](const QString& p) { return WriteFileBytes(p, kText); }},
      {"archive with the old password",
       [&](const QString& p) { return archive.CompressToFile(p, kText, old); }},
      {"archive made by the tool",
       [&](const QString& p) {
         const QString source = p + ".json";
         return WriteFileBytes(source, kText) &&
                SevenZipTool::Pack(p, current, {source}, {QStringLiteral("-t7z")});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Path("plan.ndx");
    QFile::remove(path);
    ASSERT_TRUE(c.make(path));
    ScriptedPrompt prompt;
    RecordingReaderDoc doc;
    EXPECT_TRUE(doc.OpenNdxFile(path));
    EXPECT_EQ(doc.reads, 1);
    EXPECT_EQ(doc.received, kText);
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();
  }
}

// A plan's text of megabytes, parsed in two halves at once, reaches the reader whole on every
// road; so does a text whose halves do not fit together as a plan's do (it is read again).
TEST_F(DocFileTest, LargeTextsOpenWholeOnEveryRoad) {
  const auto planText = [](const QByteArray& atTheEnd) {
    QByteArray raw = "{\"tasks\":[";
    for (int i = 0; i < 70000; ++i) {
      if (i > 0) raw += ',';
      raw += "{\"position\":{\"left\":" + QByteArray::number(i) + "},\"name\":\"工作 \\\"" +
             QByteArray::number(i) + "\\\"\",\"plan\":" + QByteArray::number(i * 0.5) + "}";
    }
    raw += "],\"dots\":[{\"id\":1}]" + atTheEnd + "}";
    return QByteArray::fromStdString(testsupport::ToText(testsupport::Parse(raw)));
  };
  const QByteArray plan = planText({});
  const QByteArray misleading = planText(",\"extra\":[{\"a\":1}],\"dots\":[2]");
  ASSERT_GT(plan.size(), 4 << 20);
  const struct {
    const char* what;
    QByteArray text;
    QString password;
  } cases[] = {{"plan", plan, current},
               {"plan, old password", plan, old},
               {"misleading halves", misleading, current}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Path("large.ndx");
    QFile::remove(path);
    ASSERT_TRUE(archive.CompressToFile(path, c.text, c.password));
    ScriptedPrompt prompt;
    RecordingReaderDoc doc;
    EXPECT_TRUE(doc.OpenNdxFile(path));
    EXPECT_EQ(doc.received, c.text);
    EXPECT_TRUE(prompt.texts.isEmpty());
  }
}

// Texts nested deeper than any plan still parse whole, as they always did, and hand the reader
// the same value as shallow ones.
TEST_F(DocFileTest, DeeplyNestedTextsParseWhole) {
  for (int depth : {1, 500, 511, 512, 513, 5000}) {
    SCOPED_TRACE(depth);
    const QByteArray text = "{\"a\":" + QByteArray(depth, '[') + "1" + QByteArray(depth, ']') +
                            ",\"b\":{\"c\":[{\"d\":\"e\"}]}}";
    const QString path = Path("deep.ndx");
    ASSERT_TRUE(WriteFileBytes(path, text));
    ScriptedPrompt prompt;
    RecordingReaderDoc doc;
    EXPECT_TRUE(doc.OpenNdxFile(path));
    EXPECT_EQ(doc.received, text);
    EXPECT_TRUE(prompt.texts.isEmpty());
  }
}

// What does not parse ends with the format message, carrying the first parse's error code
// and byte offset.
TEST_F(DocFileTest, TextThatDoesNotParseGivesTheFormatMessage) {
  struct Case {
    const char* what;
    QByteArray bytes;
    int code;
    int offset;
  };
  const std::vector<Case> cases{
      {"empty file", QByteArray(), 1, 0},
      {"byte-order mark", QByteArray("\xEF\xBB\xBF") + kText, 3, 0},
      {"two values", "{} {}", 2, 3},
      {"text ends at its first zero byte", QByteArray("{\"a\":", 5) + QByteArray(1, '\0') + "1}", 3,
       5},
      {"nesting far deeper than any stack", QByteArray(200000, '['), 3, 200000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Path("bad.ndx");
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    ScriptedPrompt prompt;
    RecordingReaderDoc doc;
    EXPECT_FALSE(doc.OpenNdxFile(path));
    EXPECT_EQ(doc.reads, 0);
    EXPECT_EQ(prompt.texts, QStringList({FormatMessage(
                                c.code, c.offset, c.code == 1 ? kCauseEmpty : kCauseNotPlanText)}));
  }
}

TEST_F(DocFileTest, OldPasswordTextThatDoesNotParseReportsTheFirstParse) {
  const QString path = Path("old.ndx");
  ASSERT_TRUE(archive.CompressToFile(path, "{\"broken\"", old));
  // The archive's own bytes were parsed first: the signature starts with the digit 7, a whole
  // value, followed by more text.
  EXPECT_EQ(FailedOpenPrompts(path), QStringList({FormatMessage(2, 1, kCauseNotPlanText)}));
}

// A folder is refused before the container tries it, with one message that says what it is.
TEST_F(DocFileTest, FileThatCannotBeReadAtAll) {
  EXPECT_EQ(FailedOpenPrompts(dir.path()), QStringList({QString::fromUtf8(kOpenFailedText) + '\n' +
                                                        QString::fromUtf8(kCauseFolder)}));
}

TEST_F(DocFileTest, SaveReplacesTheTargetByATestedArchive) {
  const QString target = Path("plan.ndx");
  ASSERT_TRUE(WriteFileBytes(target, "previous version"));
  ASSERT_TRUE(
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  ScriptedPrompt prompt;
  ASSERT_TRUE(documentfile::SaveTextSafely(archive, kText, target));
  EXPECT_TRUE(prompt.texts.isEmpty());
  EXPECT_FALSE(QFile::exists(target + ".korvane_tmp"));
  // The new file keeps the permissions of the one it replaced.
  const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(target) & modeBits,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const auto extracted = SevenZipTool::Extract(target, current);
  EXPECT_EQ(extracted.exit_code, 0);
  EXPECT_EQ(extracted.out, kText);

  RecordingReaderDoc doc;
  EXPECT_TRUE(doc.OpenNdxFile(target));
  EXPECT_EQ(doc.received, kText);
}

TEST_F(DocFileTest, FailedSaveLeavesTheTargetUntouched) {
  struct Case {
    const char* what;
    C7zDocArchive::TestFaults faults;
  };
  const std::vector<Case> cases{
      {"compression fails", {true, false, false}},
      {"test of the written archive fails", {false, true, false}},
      {"rename fails", {false, false, true}},
  };
  for (const SaveRoad& road : kSaveRoads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(road.name) + ": " + c.what);
      const QString target = Path("kept.ndx");
      ASSERT_TRUE(WriteFileBytes(target, "the saved plan"));
      archive.test_faults = c.faults;
      ScriptedPrompt prompt;
      EXPECT_FALSE(road.save(archive, kText, target));
      EXPECT_EQ(ReadFileBytes(target), QByteArray("the saved plan"));
      EXPECT_FALSE(QFile::exists(target + ".korvane_tmp"));
      EXPECT_EQ(prompt.texts, QStringList({C7zDocArchive::SaveFailedText()}));
    }
  }
}

// The road that packs the text as it is written keeps exactly the text the writer answers:
// published whole, or, when the writer answers another text than it published (a value it
// refused on the way), packed again as answered. The size told in advance is only a hint.
TEST_F(DocFileTest, TextPackedAsWrittenIsTheTextTheWriterAnswers) {
  QByteArray large;
  for (int i = 0; large.size() < (3 << 20); ++i)
    large += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"工作\"},";
  large = "[" + large + "{}]";
  const struct {
    const char* what;
    QByteArray published, answered;
    std::size_t hint;
  } cases[] = {
      {"small text, hint too small", kText, kText, 1},
      {"large text, hint too large", large, large, 1u << 26},
      {"large text, no hint", large, large, 0},
      {"published text given up for an empty one", large, QByteArray(), 100},
      {"published part given up for another text", large.left(1000), kText, 100},
      {"empty text published whole", QByteArray(""), QByteArray(""), 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString target = Path("written.ndx");
    int runs = 0;
    ScriptedPrompt prompt;
    ASSERT_TRUE(documentfile::SaveWrittenSafely(archive, target, c.hint, [&](TextPipe* pipe) {
      ++runs;
      if (pipe)
        pipe->Publish(c.published.constData(), static_cast<std::size_t>(c.published.size()));
      return c.answered;
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(target + ".korvane_tmp"));
    const auto listing = SevenZipTool::Listing(target);
    EXPECT_TRUE(listing.out.contains("Size = " + QByteArray::number(c.answered.size()) + "\n"));
    const auto extracted = SevenZipTool::Extract(target, current);
    EXPECT_EQ(extracted.exit_code, 0);
    EXPECT_EQ(extracted.out, c.answered);
  }
}

// A writer that fails on the way leaves the target as it was and its temporary removed; the
// packing alongside stops.
TEST_F(DocFileTest, WriterThatFailsWhilePackingLeavesTheTargetUntouched) {
  const QString target = Path("kept.ndx");
  ASSERT_TRUE(WriteFileBytes(target, "the saved plan"));
  const QByteArray part(1 << 20, 'x');
  EXPECT_THROW(documentfile::SaveWrittenSafely(
                   archive, target, 1u << 21,
                   [&](TextPipe* pipe) -> QByteArray {
                     if (pipe)
                       pipe->Publish(part.constData(), static_cast<std::size_t>(part.size()));
                     throw std::bad_alloc();
                   }),
               std::bad_alloc);
  EXPECT_EQ(ReadFileBytes(target), QByteArray("the saved plan"));
  EXPECT_FALSE(QFile::exists(target + ".korvane_tmp"));
}

// A temporary file left beside the target by an earlier save may be a link to the target; the
// save must not write through it, so a failing save still leaves the target as it was.
TEST_F(DocFileTest, LeftoverTemporaryLinkedToTheTargetIsNotWrittenThrough) {
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    const QString target = Path("linked.ndx");
    const QString temp = target + ".korvane_tmp";
    QFile::remove(temp);
    ASSERT_TRUE(WriteFileBytes(target, "the saved plan"));
    if (symbolic) {
      ASSERT_TRUE(QFile::link(target, temp));
    } else {
      ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(temp).constData()),
                0);
    }
    archive.test_faults.compress = true;
    ScriptedPrompt prompt;
    EXPECT_FALSE(documentfile::SaveTextSafely(archive, kText, target));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("the saved plan"));
    EXPECT_FALSE(QFileInfo::exists(temp));
    archive.test_faults = {};

    // A working save replaces the target by a regular file holding the new archive.
    ASSERT_TRUE(symbolic ? QFile::link(target, temp)
                         : ::link(QFile::encodeName(target).constData(),
                                  QFile::encodeName(temp).constData()) == 0);
    ASSERT_TRUE(documentfile::SaveTextSafely(archive, kText, target));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(SevenZipTool::Extract(target, current).out, kText);
  }
}

// A document that parses but whose content the reader refuses ends with the format message
// (code 3, offset 0), however deep its nesting.
TEST_F(DocFileTest, ParsedDocumentThatTheReaderRefusesGivesTheFormatMessage) {
  for (const QByteArray& bytes :
       {QByteArray("[]"), QByteArray("5"), QByteArray(100000, '[') + QByteArray(100000, ']')}) {
    SCOPED_TRACE(bytes.left(10).toStdString());
    const QString path = Path("refused.ndx");
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    EXPECT_EQ(FailedOpenPrompts<CPertDoc>(path),
              QStringList({FormatMessage(3, 0, kCauseNotPlanText)}));
  }
}

TEST_F(DocFileTest, SaveWithoutAUsableLibraryOrFolderFails) {
  ScriptedPrompt prompt;
  C7zDocArchive broken(QStringList{"/nonexistent/7z.so"});
  EXPECT_EQ(prompt.texts, QStringList({QString::fromUtf8(kNoLibraryText)}));
  const QString target = Path("kept.ndx");
  ASSERT_TRUE(WriteFileBytes(target, "the saved plan"));
  for (const SaveRoad& road : kSaveRoads) {
    SCOPED_TRACE(road.name);
    prompt.texts.clear();
    EXPECT_FALSE(road.save(broken, kText, target));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("the saved plan"));
    EXPECT_FALSE(road.save(archive, kText, Path("no-such-folder/plan.ndx")));
    EXPECT_EQ(prompt.texts, QStringList({C7zDocArchive::SaveFailedText(),
                                         QString::fromUtf8(kCannotCreateFileText)}));
  }
}

TEST_F(DocFileTest, ReadOnlyDocumentIsNotSaved) {
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    const QString target = Path("readonly.ndx");
    ASSERT_TRUE(WriteFileBytes(target, "the saved plan"));
    ScriptedPrompt prompt;
    prompt.main_window_visible = visible;
    CPertDoc doc;
    doc.read_only = 1;
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument(target));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("the saved plan"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(prompt.texts,
              visible ? QStringList({QString::fromUtf8(kReadOnlyCannotSaveText)}) : QStringList());
  }
}

// The safe save never replaces a file that is read-only to the program: on every road the file
// keeps its bytes and its mode, and no temporary is left beside it.
TEST_F(DocFileTest, SaveNeverReplacesAReadOnlyFile) {
  const QString target = Path("kept.ndx");
  const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  for (const SaveRoad& road : kSaveRoads) {
    SCOPED_TRACE(road.name);
    ASSERT_TRUE(WriteFileBytes(target, "the saved plan"));
    ASSERT_TRUE(QFile::setPermissions(target, readOnly));
    ScriptedPrompt prompt;
    EXPECT_FALSE(road.save(archive, kText, target));
    EXPECT_EQ(prompt.texts, QStringList({QString::fromUtf8(kReadOnlyTargetText)}));
    EXPECT_EQ(prompt.types, std::vector<unsigned>{win::MB_OK | win::MB_ICONWARNING});
    EXPECT_EQ(ReadFileBytes(target), QByteArray("the saved plan"));
    EXPECT_EQ(QFile::permissions(target) & QFile::Permissions(0x7077), readOnly);
    EXPECT_FALSE(QFile::exists(target + ".korvane_tmp"));
    ASSERT_TRUE(QFile::setPermissions(target, readOnly | QFile::WriteOwner));
    ASSERT_TRUE(QFile::remove(target));
  }
}

// A plan whose file is read-only opens for reading only, says so, and its window's title says
// so too; Save asks for another name starting at the file, saves nothing when cancelled or while
// the main window is hidden, and saved under a writable name the plan may be edited again.
TEST_F(DocFileTest, APlanWhoseFileIsReadOnlyOpensReadOnlyAndSaveAsksForAnotherName) {
  const QString plan = Path("locked.ndx");
  {
    CPertDoc source;
    ASSERT_TRUE(source.OnNewDocument());
    ASSERT_TRUE(source.OnSaveDocument(plan));
  }
  const QByteArray bytes = ReadFileBytes(plan);
  const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(plan, readOnly));
  const QString absolute = QFileInfo(plan).absoluteFilePath();

  // Opened by another program with the main window hidden: no message, no dialog.
  {
    ScriptedPrompt prompt;
    prompt.main_window_visible = false;
    CPertDoc doc;
    ASSERT_TRUE(formats::OpenPlanFile(doc, plan));
    EXPECT_EQ(doc.read_only, CPertDoc::kReadOnlyFile);
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(prompt.texts.isEmpty());
    EXPECT_TRUE(prompt.save_suggestions.isEmpty());
  }

  ScriptedPrompt prompt;
  CPertDoc doc;
  ASSERT_TRUE(formats::OpenPlanFile(doc, plan));
  EXPECT_EQ(doc.read_only, CPertDoc::kReadOnlyFile);
  EXPECT_EQ(prompt.texts, QStringList({QString::fromUtf8(kReadOnlyOpenedText) + '\n' +
                                       QString::fromUtf8(kReadOnlyFileText)}));
  EXPECT_EQ(doc.WindowTitle(), QString::fromUtf8("locked.ndx [只读]"));

  // Cancelled, nothing is saved.
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(prompt.save_suggestions, QStringList{absolute});
  // The read-only file itself is asked about again; then another name is saved.
  const QString copy = Path("copy.ndx");
  prompt.save_suggestions.clear();
  prompt.save_names = {plan, copy};
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_EQ(prompt.save_suggestions, QStringList({absolute, plan}));
  EXPECT_EQ(ReadFileBytes(plan), bytes);
  EXPECT_EQ(QFile::permissions(plan) & QFile::Permissions(0x7077), readOnly);
  EXPECT_TRUE(SevenZipTool::TestsSound(copy, current));
  EXPECT_EQ(doc.GetPathName(), QFileInfo(copy).absoluteFilePath());
  EXPECT_EQ(doc.read_only, 0);
  EXPECT_EQ(doc.WindowTitle(), QStringLiteral("copy.ndx"));

  // A plan opened read-only by its password stays unsaved under any name.
  doc.read_only = CPertDoc::kReadOnlyByPassword;
  prompt.save_names = {Path("other.ndx")};
  EXPECT_FALSE(doc.DoSave(QString()));
  EXPECT_FALSE(QFile::exists(Path("other.ndx")));
}

// The autosave text names the plan's own file; a plan opened from such a copy is saved under a
// name asked for, starting at that file, never into the copy; recovered and saved again
// automatically, its copy still names the same file.
TEST_F(DocFileTest, APlanOpenedFromItsAutosaveCopyIsSavedWhereThePlanLives) {
  const QString plan = QFileInfo(Path("site.ndx")).absoluteFilePath();
  QByteArray autosaved;
  {
    CPertDoc source;
    ASSERT_TRUE(source.OnNewDocument());
    ASSERT_TRUE(source.DoSave(plan));
    source.project_info->logic_cname = QString::fromUtf8("抢修的工作");
    autosaved = source.TakeJsonSnapshot();
    EXPECT_FALSE(source.WriteJson().contains("autosave_of"));
  }
  EXPECT_EQ(testsupport::Parse(autosaved.toStdString())["autosave_of"].GetString(),
            plan.toStdString());
  const QByteArray saved = ReadFileBytes(plan);
  const QString copy = Path("site~0123abcd.ndx.temp");
  ASSERT_TRUE(documentfile::SaveTextSafely(archive, autosaved, copy));
  const QByteArray kept = ReadFileBytes(copy);

  ScriptedPrompt prompt;
  CPertDoc doc;
  ASSERT_TRUE(formats::OpenPlanFile(doc, copy));
  EXPECT_EQ(doc.OpenedCopy(), QFileInfo(copy).absoluteFilePath());
  EXPECT_EQ(doc.PlanFilePath(), plan);
  EXPECT_EQ(testsupport::Parse(doc.TakeJsonSnapshot().toStdString())["autosave_of"].GetString(),
            plan.toStdString());
  // Save and Save As both start at the plan's file; cancelled, nothing is written.
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_FALSE(doc.DoSave(QString()));
  EXPECT_EQ(prompt.save_suggestions, QStringList({plan, plan}));
  // The copy itself is asked about again.
  prompt.save_names = {copy, plan};
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_EQ(ReadFileBytes(copy), kept);
  EXPECT_NE(ReadFileBytes(plan), saved);
  EXPECT_EQ(doc.GetPathName(), plan);
  EXPECT_EQ(doc.PlanFilePath(), plan);
  CPertDoc reopened;
  ASSERT_TRUE(reopened.OpenNdxFile(plan));
  EXPECT_EQ(reopened.project_info->logic_cname, QString::fromUtf8("抢修的工作"));
  EXPECT_TRUE(reopened.OpenedCopy().isEmpty());
}

// A copy that names no file of the plan starts the dialog at the plan's name: a plan that had
// no file, and a copy in the data folder written before copies named their plan's file.
TEST_F(DocFileTest, ACopyWithoutThePlansFileStartsAtThePlansName) {
  const QString dataFolder = GetAppDataFolderSilent();
  ASSERT_FALSE(dataFolder.isEmpty());
  CPertDoc unnamed;
  ASSERT_TRUE(unnamed.OnNewDocument());
  const struct {
    const char* what;
    QString copy;
    QByteArray text;
    QString start;
  } cases[] = {
      {"a plan that had no file", Path("工程~0123abcd.ndx.temp"), unnamed.TakeJsonSnapshot(),
       QString::fromUtf8("工程.ndx")},
      {"an older copy in the data folder", dataFolder + "site~0123abcd_2.ndx.temp",
       unnamed.WriteJson(), QStringLiteral("site.ndx")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(documentfile::SaveTextSafely(archive, c.text, c.copy));
    ScriptedPrompt prompt;
    CPertDoc doc;
    ASSERT_TRUE(formats::OpenPlanFile(doc, c.copy));
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(prompt.save_suggestions, QStringList{c.start});
    QFile::remove(c.copy);
  }
  // A plan file of that name outside the data folder is the planner's own.
  const QString own = Path("own.ndx.temp");
  ASSERT_TRUE(documentfile::SaveTextSafely(archive, unnamed.WriteJson(), own));
  ScriptedPrompt prompt;
  CPertDoc doc;
  ASSERT_TRUE(formats::OpenPlanFile(doc, own));
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_TRUE(prompt.save_suggestions.isEmpty());
}

// A saved document is no longer modified, except after writing an autosave copy (".temp").
TEST_F(DocFileTest, DocumentSaveWritesTheArchive) {
  for (const auto& [name, modifiedAfter] :
       {std::pair{"doc.ndx", false}, std::pair{"doc.ndx.temp", true}}) {
    SCOPED_TRACE(name);
    const QString target = Path(name);
    CPertDoc doc;
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(target));
    EXPECT_EQ(doc.IsModified(), modifiedAfter);
    EXPECT_TRUE(SevenZipTool::TestsSound(target, current));
    EXPECT_TRUE(SevenZipTool::Listing(target).out.contains("Path = ndx\n"));
  }
}

// The save packs the text while it writes it: the archive holds the very text the writer
// writes alone, for a plan whose text runs over many published stretches, at the first save
// (room by the works) and again (room by the last text).
TEST_F(DocFileTest, DocumentSavedWhileWrittenHoldsTheTextOfTheWriter) {
  CPertDoc doc;
  const testsupport::PlanBuilder plan(doc);
  for (int i = 1; i <= 700; ++i) plan.Add(i, i + 1, 60 * (1 + i % 7));
  doc.InitAfterLoad();
  const QString target = Path("plan.ndx");
  for (int save = 0; save < 2; ++save) {
    SCOPED_TRACE(save);
    ASSERT_TRUE(doc.OnSaveDocument(target));
    const QByteArray written = doc.WriteJson();
    ASSERT_GT(written.size(), 1 << 20);
    const auto extracted = SevenZipTool::Extract(target, current);
    EXPECT_EQ(extracted.exit_code, 0);
    EXPECT_EQ(extracted.out, written);
  }
}

// A legacy plan is never overwritten by the native format: the save asks for a new name.
TEST_F(DocFileTest, SaveUnderALegacyNameAsksForANewName) {
  const QString legacy = Path("plan.PET");
  ASSERT_TRUE(WriteFileBytes(legacy, "legacy bytes"));
  const QString renamed = Path("plan-new.ndx");
  ScriptedPrompt prompt;
  prompt.save_names = {Path("again.pet"), renamed};
  CPertDoc doc;
  doc.SetModifiedFlag(true);
  EXPECT_TRUE(doc.DoSave(legacy, true));
  EXPECT_EQ(ReadFileBytes(legacy), QByteArray("legacy bytes"));
  EXPECT_FALSE(QFile::exists(Path("again.pet")));
  EXPECT_FALSE(QFile::exists(legacy + ".korvane_tmp"));
  EXPECT_TRUE(SevenZipTool::TestsSound(renamed, current));
  EXPECT_EQ(doc.GetPathName(), QFileInfo(renamed).absoluteFilePath());
  EXPECT_FALSE(doc.IsModified());

  // Cancelling the question saves nothing.
  CPertDoc other;
  EXPECT_FALSE(other.DoSave(legacy, true));
  EXPECT_EQ(ReadFileBytes(legacy), QByteArray("legacy bytes"));
  // A direct save under the legacy name is refused as well.
  EXPECT_FALSE(other.OnSaveDocument(legacy));
  EXPECT_EQ(ReadFileBytes(legacy), QByteArray("legacy bytes"));
}

// The passwords come from the profile when set there.
TEST_F(DocFileTest, PasswordsCanBeSetInTheProfile) {
  const QString another = QString::fromUtf8("另一个口令");
  {
    QSettings settings(QStringLiteral("KorvaneTech"), QCoreApplication::applicationName());
    settings.setValue(archivepasswords::kSettingsKeyCurrent, another);
  }
  const QString target = Path("profile.ndx");
  const bool saved = documentfile::SaveTextSafely(archive, kText, target);
  RecordingReaderDoc doc;
  const bool opened = doc.OpenNdxFile(target);
  {
    QSettings settings(QStringLiteral("KorvaneTech"), QCoreApplication::applicationName());
    settings.remove(archivepasswords::kSettingsKeyCurrent);
  }
  ASSERT_TRUE(saved);
  EXPECT_TRUE(opened);
  EXPECT_EQ(SevenZipTool::Extract(target, another).out, kText);
  EXPECT_FALSE(SevenZipTool::TestsSound(target, current));
  EXPECT_EQ(archivepasswords::CurrentArchivePassword(), current);
}

}  // namespace

// A plan just opened from its file has no changes to save, whatever the reader set up on the way.
TEST_F(DocFileTest, AnOpenedPlanIsNotModified) {
  const QString target = Path("opened.ndx");
  {
    CPertDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    testsupport::PlanBuilder plan(doc);
    plan.Add(1, 2, 3 * testsupport::kDay);
    plan.Add(2, 3, 2 * testsupport::kDay);
    plan.Add(1, 3, testsupport::kDay, 0, 2);
    doc.ComputeSchedule();
    doc.Relayout();
    ASSERT_TRUE(doc.OnSaveDocument(target));
  }
  CPertDoc opened;
  ASSERT_TRUE(formats::ReadPlanFile(opened, target));
  EXPECT_FALSE(opened.IsModified());
}

// A plan of many works, whose text the open road parses in two halves at once, opens into the
// plan that one parse of the whole text gives: it writes the same bytes.
TEST_F(DocFileTest, APlanOfManyWorksOpensAsOneParseOfItsTextGives) {
  struct EmptiedDoc : CPertDoc {
    EmptiedDoc() { ClearLists(); }
  };
  const QString target = Path("many.ndx");
  QByteArray written;
  {
    CPertDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    testsupport::PlanBuilder plan(doc);
    for (int i = 0; i < 1100; ++i) {
      const int from = 1 + i / 2;
      CPertJob* work = plan.Add(from, from + 1 + i % 3, (1 + i % 5) * testsupport::kDay);
      work->name = QString::fromUtf8("工作 \"%1\"").arg(i);
      work->source_count->plan = i * 0.5;
    }
    doc.ComputeSchedule();
    doc.Relayout();
    ASSERT_TRUE(doc.OnSaveDocument(target));
    written = doc.WriteJson();
  }
  ASSERT_GT(written.size(), 4 << 20);
  EmptiedDoc whole;
  ASSERT_TRUE(whole.ReadJson(testsupport::Parse(written)));
  EmptiedDoc opened;
  ScriptedPrompt prompt;
  ASSERT_TRUE(opened.OpenNdxFile(target));
  EXPECT_TRUE(prompt.texts.isEmpty());
  EXPECT_EQ(opened.tasks.size(), 1101u);
  EXPECT_TRUE(opened.WriteJson() == whole.WriteJson());
}
