// The clipboard's load: the clipboard file, or a subnetwork file the planner chooses, read into
// a new clipboard document. It sits with the formats because a subnetwork file may be a plan of
// the older generation, which only its format reads.
#include <QFile>

#include "base/ShellServices.h"
#include "model/ModelTexts.h"
#include "model/document/ClipboardDocument.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/formats/DocumentFormat.h"
#include "model/formats/FormatTable.h"
#include "storage/DocumentFile.h"

using clipboard::Mode;

bool CPertDoc::LoadClipboardDocument(bool flowSectionTool) {
  clipboard::Settle();
  clipboard::State& clip = clipboard::Current();
  // The former clipboard document lives until the load is over: it may be the one this runs on.
  const std::unique_ptr<CPertDoc> previous = std::move(clip.document);
  QString path;
  if (clip.mode == Mode::kClipboardFile) {
    path = clipboard::FilePath(flowSectionTool);
    if (path.isEmpty()) return false;
    // The clipboard is read into a new document: nothing of what it held before stays.
    clip.document = clipboard::NewDocumentLike(previous ? *previous : *this);
  } else {
    path = ShellServices::Prompt().AskFileName(true, QString::fromUtf8(kSubnetLoadTitle),
                                               QString::fromUtf8(kSubnetLoadFilter),
                                               QStringLiteral("*.ndx"), QString());
    if (path.isEmpty()) return false;
    clip.document = clipboard::NewDocumentLike(*this);
  }
  CPertDoc& target = *clip.document;

  // The road is chosen by the file's extension alone: a data folder whose name holds ".pet"
  // still holds a native clipboard file. A plan of the older generation is read by its format.
  if (documentfile::IsLegacyName(path)) {
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly) || !formats::FormatFor(path).ReadInto(target, path)) {
      clip.document = clipboard::NewDocumentLike(*this);
      AfxMessageBox(QString::fromUtf8(kDocumentOpenFailedText).arg(path));
      return false;
    }
  } else {
    if (!target.OpenNdxFile(path)) return false;
    // Copied works start without progress and without a baseline of their own.
    for (size_t i = 1; i < target.tasks.size(); ++i)
      if (CPertJob* work = target.tasks[i]) work->ForgetProgress();
  }
  // A subnetwork file becomes the clipboard's content and is written to the clipboard file; the
  // clipboard file itself already holds what was read from it.
  const bool fromClipboardFile = clip.mode == Mode::kClipboardFile;
  clip.mode = Mode::kClipboardFile;
  const bool saved = fromClipboardFile || target.SaveClipboardDocument(flowSectionTool);
  // Reading the clipboard wrote its figures into the status bar: the plan on screen is this one.
  if (&target != this) ShowStatusCounts();
  return saved;
}
