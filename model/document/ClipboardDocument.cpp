#include "model/document/ClipboardDocument.h"

#include <sys/stat.h>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/Folders.h"
#include "base/JsonParse.h"
#include "base/ShellServices.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertUndo.h"
#include "model/settings/PertProjectInfo.h"
#include "storage/7zDocArchive.h"
#include "storage/DocumentFile.h"

namespace clipboard {

State& State::operator=(State&& other) {
  if (writing.valid()) writing.wait();
  document = std::move(other.document);
  mode = other.mode;
  has_content = other.has_content;
  launch = std::move(other.launch);
  writing = std::move(other.writing);
  return *this;
}

State& Current() {
  static State state;
  return state;
}

bool Settle() {
  State& clip = Current();
  if (!clip.writing.valid()) return true;
  if (clip.writing.get()) return true;
  clip.document.reset();
  clip.has_content = false;
  clip.mode = Mode::kSubnetworkFile;
  return false;
}

bool Offered() {
  State& clip = Current();
  if (clip.writing.valid() &&
      clip.writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    Settle();
  return clip.has_content;
}

QString FilePath(bool flowSectionTool) {
  const QString folder = GetAppDataFolder();
  if (folder.isEmpty()) return QString();
  return folder + QString::fromLatin1(flowSectionTool ? "Liushui.tmp" : "Clipbd.ndx");
}

void Reset() {
  Settle();
  Current().document.reset();
}

namespace {

// Writes `doc` packed to `path`; a clipboard file is made readable by its user alone, like the
// data folder it lies in. The native format is never written under a legacy name.
bool WriteFile(CPertDoc& doc, const QString& path, bool userOnly) {
  if (documentfile::IsLegacyName(path)) return false;
  // The text is packed while it is written, as a save of the plan packs it.
  if (!doc.SaveWrittenArchive(path)) return false;
  if (userOnly) ::chmod(QFile::encodeName(path).constData(), 0600);
  return true;
}

}  // namespace

std::unique_ptr<CPertDoc> NewDocumentLike(const CPertDoc& source) {
  auto made = std::make_unique<CPertDoc>();
  made->project_info->logic_cname = source.project_info->logic_cname;
  if (!source.tasks.empty() && !made->tasks.empty()) {
    made->tasks[0]->name = source.tasks[0]->name;
    made->tasks[0]->forign_name = source.tasks[0]->forign_name;
    made->tasks[0]->work_code = source.tasks[0]->work_code;
  }
  return made;
}

namespace {

// The works to copy: every selected work of `source`, and every member of a selected group, in
// the order they are met, each once. The plan's works are looked up once, so that a selection of
// every work of a large plan costs no search of the list per work.
std::vector<const CPertJob*> WorksToCopy(const CPertDoc& source,
                                         const std::vector<CPertWork*>& selected) {
  std::unordered_set<const CPertWork*> listed;
  listed.reserve(source.tasks.size());
  for (size_t i = 1; i < source.tasks.size(); ++i)
    if (source.tasks[i]) listed.insert(source.tasks[i]);
  std::vector<const CPertJob*> works;
  std::unordered_set<const CPertJob*> seen;
  const auto take = [&](const CPertWork* element) {
    if (!listed.count(element)) return;
    const auto* work = static_cast<const CPertJob*>(element);
    if (seen.insert(work).second) works.push_back(work);
  };
  for (const CPertWork* element : selected) {
    take(element);
    const auto* group = dynamic_cast<const CPertGroup*>(element);
    if (group && source.groups.IndexOf(group) >= 0)
      for (const CPertWork* member : group->members) take(member);
  }
  return works;
}

// Numbers the copies' nodes afresh, 1 up in the order of their numbers in the source, and gives
// each new node the values of the source's node: the clipboard document is a plan of its own,
// with no number that belongs to the source alone. A copied group spans its copied members.
void RenumberCopiedNodes(CPertDoc& copy, const CPertDoc& source) {
  std::map<int, int> number;  // source node number -> clipboard node number
  for (size_t i = 1; i < copy.tasks.size(); ++i) {
    number[copy.tasks[i]->pert_predot] = 0;
    number[copy.tasks[i]->pert_postdot] = 0;
  }
  copy.dots.resize(1);
  for (auto& [old, renumbered] : number) {
    renumbered = static_cast<int>(copy.dots.size());
    CPertDot* node = copy.dots.emplace_back(&copy);
    const CPertDot* from = old >= 1 && static_cast<size_t>(old) < source.dots.size()
                               ? source.dots[static_cast<size_t>(old)]
                               : nullptr;
    if (from) node->CopyFrom(*from);
  }
  for (size_t i = 1; i < copy.tasks.size(); ++i) {
    CPertJob* work = copy.tasks[i];
    work->pert_predot = number[work->pert_predot];
    work->pert_postdot = number[work->pert_postdot];
  }
  // The groups of each id, and whether one has met a member yet: one pass over the works.
  std::unordered_multimap<int, CPertGroup*> groupsOfId;
  std::unordered_set<const CPertGroup*> spanned;
  for (CPertGroup* group : copy.groups)
    if (group) groupsOfId.emplace(group->id, group);
  if (groupsOfId.empty()) return;
  for (size_t i = 1; i < copy.tasks.size(); ++i) {
    const CPertJob* member = copy.tasks[i];
    const auto [first, last] = groupsOfId.equal_range(member->group_id);
    for (auto it = first; it != last; ++it) {
      CPertGroup* group = it->second;
      const bool any = !spanned.insert(group).second;
      group->pert_predot =
          any ? std::min(group->pert_predot, member->pert_predot) : member->pert_predot;
      group->pert_postdot =
          any ? std::max(group->pert_postdot, member->pert_postdot) : member->pert_postdot;
    }
  }
}

}  // namespace

bool HoldsWorks(const CPertDoc& doc) {
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (doc.tasks[i]) return true;
  return false;
}

namespace {

// Reads the text of the copies into `into` and prepares them as the clipboard keeps them:
// without progress and without a baseline of their own, laid out as a paste takes them. A
// clipboard without works is never offered. Shows no message, as it may run away from the
// window's thread: the text is the program's own, and a failure only stops the copy.
bool TakeCopies(CPertDoc& into, QByteArray text) {
  JsonParsedText parsed;
  if (!parsed.ParseInPlace(std::move(text))) return false;
  try {
    if (!into.ReadJson(parsed.Root())) return false;
  } catch (...) {
    return false;
  }
  for (size_t i = 1; i < into.tasks.size(); ++i)
    if (CPertJob* work = into.tasks[i]) work->ForgetProgress();
  return into.PrepareClipboardWorks() && HoldsWorks(into);
}

}  // namespace

std::unique_ptr<CPertDoc> MakeCopies(const CPertDoc& source,
                                     const std::vector<CPertWork*>& selected) {
  std::unique_ptr<CPertDoc> copy = NewDocumentLike(source);
  std::set<const CPertGroup*> groups;
  for (const CPertJob* work : WorksToCopy(source, selected)) {
    copy->tasks.push_back(CopyWholeWork(copy.get(), *work));
    if (work->group && !work->group->members.empty() && work->group->members.back() == work &&
        groups.insert(work->group).second)
      copy->groups.push_back(CopyWholeGroup(copy.get(), *work->group));
  }
  if (HoldsWorks(*copy)) RenumberCopiedNodes(*copy, source);
  return copy;
}

bool CopyWorks(CPertDoc& source, const std::vector<CPertWork*>& selected, bool flowSectionTool) {
  State& clip = Current();
  Settle();
  // Whatever this copy brings, the earlier content is gone: a failed copy offers nothing.
  clip.has_content = false;
  clip.mode = Mode::kClipboardFile;
  clip.document.reset();
  const auto fail = [&clip, &source] {
    clip.document.reset();
    clip.has_content = false;
    clip.mode = Mode::kSubnetworkFile;
    source.ShowStatusCounts();
    return false;
  };
  std::unique_ptr<CPertDoc> copy = MakeCopies(source, selected);
  if (!HoldsWorks(*copy)) return fail();
  const QString path = FilePath(flowSectionTool);
  if (path.isEmpty()) return fail();

  // The copies reach the clipboard through their text, as a paste reads them from the file: what
  // the file does not keep is gone and the plan is set up as an open sets it up. The text stays
  // in memory; the file is written once, when the clipboard is prepared. The text is made here,
  // where the copies share their resource counters with the plan on screen.
  QByteArray text = copy->WriteJson();
  if (text.isEmpty()) return fail();
  clip.document = NewDocumentLike(*copy);
  copy.reset();
  // Reading, preparing and writing touch nothing but the clipboard document, which nothing
  // touches until they are over (Settle). A file that cannot be replaced is told about on this
  // thread, where a message can be shown.
  // The text is handed over whole, so that it is parsed in place without a copy.
  const auto take = [&doc = *clip.document, text = std::make_shared<QByteArray>(std::move(text)),
                     path] {
    return TakeCopies(doc, std::exchange(*text, QByteArray())) && WriteFile(doc, path, true);
  };
  if (clip.launch && !documentfile::IsReadOnlyFile(path)) {
    clip.writing = clip.launch([take] {
      const bool taken = take();
      C7zDocArchive::ReleaseForThread();
      return taken;
    });
  } else if (!take()) {
    return fail();
  }
  clip.has_content = true;
  clip.mode = Mode::kSubnetworkFile;
  // The preparation laid the clipboard out, which showed its figures in the status bar.
  source.ShowStatusCounts();
  return true;
}

}  // namespace clipboard

using clipboard::Mode;

bool CPertDoc::SaveClipboardDocument(bool flowSectionTool) {
  clipboard::Settle();
  clipboard::State& clip = clipboard::Current();
  QString path;
  if (clip.mode == Mode::kClipboardFile) {
    path = clipboard::FilePath(flowSectionTool);
  } else {
    path = ShellServices::Prompt().AskFileName(false, QString::fromUtf8(kSubnetSaveTitle),
                                               QString::fromUtf8(kSubnetSaveFilter),
                                               QStringLiteral(".ndx"), QStringLiteral("*.ndx"));
  }
  if (path.isEmpty()) return false;
  // The clipboard document is created when it is needed.
  if (!clip.document) clip.document = clipboard::NewDocumentLike(*this);
  // A failed write stops the copy.
  return clipboard::WriteFile(*clip.document, path, clip.mode == Mode::kClipboardFile);
}
