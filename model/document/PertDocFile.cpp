// The document's open and save roads for the native document file (.ndx), over the byte roads
// of the storage library.
#include <exception>

#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "model/ModelTexts.h"
#include "model/document/DocumentRefusal.h"
#include "model/document/PertDoc.h"
#include "storage/7zDocArchive.h"
#include "storage/DocumentFile.h"
#include "storage/StorageTexts.h"

namespace {

// Reads the parsed plan into `doc`. The text parsed but its content is damaged (a value of an
// unexpected type, a node that does not exist, a cycle of works) or beyond what the program lays
// out: the plan is refused with the format message and, below it, what is wrong.
bool ReadParsedPlan(CPertDoc& doc, const JsonParsedText& parsed) {
  const auto refuse = [](const QString& cause) {
    AfxMessageBox(
        QString::fromUtf8(kFormatErrorText).arg(int(rapidjson::kParseErrorValueInvalid)).arg(0) +
            QLatin1Char('\n') + cause,
        win::MB_OK | win::MB_ICONWARNING);
    return false;
  };
  try {
    return doc.ReadJson(parsed.Root());
  } catch (const DocumentRefusal& refusal) {
    return refuse(refusal.cause);
  } catch (const std::exception&) {
    return refuse(QString::fromUtf8(kCauseDamagedValue));
  }
}

}  // namespace

bool CPertDoc::OpenNdxFile(const QString& path) {
  JsonParsedText parsed;
  if (!documentfile::ReadDocumentJson(C7zDocArchive::GetForThread(), path, parsed)) return false;
  return ReadParsedPlan(*this, parsed);
}

bool CPertDoc::ReadNativeText(QByteArray text) {
  JsonParsedText parsed;
  if (!parsed.ParseInPlace(std::move(text))) {
    AfxMessageBox(
        QString::fromUtf8(kFormatErrorText).arg(int(rapidjson::kParseErrorValueInvalid)).arg(0) +
            QLatin1Char('\n') + QString::fromUtf8(kCauseNotPlanText),
        win::MB_OK | win::MB_ICONWARNING);
    return false;
  }
  return ReadParsedPlan(*this, parsed);
}

namespace {

// Thrown through the save road when no text of the plan could be made: the road then removes
// its temporary file and leaves the plan's file as it was.
struct DocumentTextNotMade {};

}  // namespace

bool CPertDoc::SaveWrittenArchive(const QString& path) {
  if (documentfile::IsLegacyName(path)) return false;  // as SafeSaveArchive refuses it
  try {
    return documentfile::SaveWrittenSafely(C7zDocArchive::GetForThread(), path, ExpectedJsonSize(),
                                           [this](TextPipe* pipe) {
                                             QByteArray text = WriteJson(pipe);
                                             if (text.isEmpty()) throw DocumentTextNotMade{};
                                             return text;
                                           });
  } catch (const DocumentTextNotMade&) {
    AfxMessageBox(QString::fromUtf8(kSaveTextFailedText), win::MB_ICONERROR);
    return false;
  }
}

bool CPertDoc::SafeSaveArchive(const QString& path, const QByteArray& text) {
  // Save as never offers a legacy name (CanSaveUnder); a direct save under one is refused so a
  // legacy plan is never overwritten by the native format.
  if (documentfile::IsLegacyName(path)) return false;
  return documentfile::SaveTextSafely(C7zDocArchive::GetForThread(), text, path);
}
