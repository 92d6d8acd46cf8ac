// The network view's edit commands: copy, cut, paste, clear and select all, the format brush, the
// zoom rectangle, the combined display of works and the insertion of annotations, and the keys
// and characters the view answers itself. Every change goes through the view's one edit door, so
// each command is one undo step.
#include <QKeyEvent>
#include <algorithm>
#include <set>
#include <unordered_set>

#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "model/document/ClipboardDocument.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "views/ViewTexts.h"
#include "views/network/PertView.h"
#include "views/tools/AnnotationState.h"
#include "views/tools/EditTool.h"

namespace {

// Command ids of the edit menu.
constexpr int kClear = 57632;
constexpr int kCopy = 57634;
constexpr int kCut = 57635;
constexpr int kPaste = 57637;
constexpr int kSelectAll = 57642;
// Insert a text or a picture annotation: the Insert menu's items and the edit toolbar's buttons.
constexpr int kInsertText = 33251;
constexpr int kInsertPicture = 33252;
constexpr int kInsertTextButton = 33255;
constexpr int kInsertPictureButton = 33256;
// "批量复制到楼层": the frame shows it unavailable, as it has no action of its own.
constexpr int kBatchCopyToFloors = 33257;
// "组合显示": the selected works framed as one combined display.
constexpr int kGroupDisplay = 33331;
// "优化网一", "优化网二", "优化网三": the optimisation level. Only the menu's mark reads it, and
// the plan's file does not keep it.
constexpr int kOptimizeLevels[] = {32790, 32791, 32892};
// "网络图概要显示": handled, and nothing is shown.
constexpr int kSummaryDisplay = 33019;

// The optimisation level 1..3 a command chooses, 0 for another command.
int OptimizeLevelOf(int id) {
  for (int level = 1; level <= 3; ++level)
    if (kOptimizeLevels[level - 1] == id) return level;
  return 0;
}

// Annotations pasted again land this many units further right and down.
constexpr int kPasteStep = 20;

// Whether the selection holds a work or a group of the document (not only annotations).
bool IsWorkSelection(const CPertDoc& doc, const std::vector<CPertWork*>& selection) {
  for (const CPertWork* element : selection) {
    if (doc.FindWorkIndex(element) >= 1) return true;
    const auto* group = dynamic_cast<const CPertGroup*>(element);
    if (group && doc.groups.IndexOf(group) >= 0) return true;
  }
  return false;
}

}  // namespace

bool CPertView::RunCommand(int id) {
  if (const int tool = ToolOfCommand(id); tool >= 0) {
    OnEditState(tool);
    return true;
  }
  if (const int level = OptimizeLevelOf(id); level > 0) {
    OnOptimizeLevel(level);
    return true;
  }
  switch (id) {
    case kClear:
      latency_.Input("clear");
      OnEditClear();
      latency_.Handled();
      return true;
    case kCopy:
      OnEditCopy();
      return true;
    case kCut:
      OnEditCut();
      return true;
    case kPaste:
      OnEditPaste();
      return true;
    case kSelectAll:
      latency_.Input("select all");
      OnEditSelectAll();
      latency_.Handled();
      return true;
    case kFormatBrushCommand:
      OnFormatBrush();
      return true;
    case kZoomRectCommand:
      OnZoomToRectangle();
      return true;
    case kInsertText:
    case kInsertTextButton:
    case kInsertPicture:
    case kInsertPictureButton:
      OnInsertAnnotation(id);
      return true;
    case kBatchCopyToFloors:
      OnBatchCopyToFloors();
      return true;
    case kGroupDisplay:
      OnGroupDisplay();
      return true;
    case kSummaryDisplay:
      OnSummaryDisplay();
      return true;
    default:
      return false;
  }
}

void CPertView::OnOptimizeLevel(int level) {
  static const QByteArray kEvents[] = {QByteArrayLiteral("优化网一"), QByteArrayLiteral("优化网二"),
                                       QByteArrayLiteral("优化网三")};
  LogUsageEvent(kEvents[level - 1], QByteArray());
  if (doc_ && doc_->pert_prop) doc_->pert_prop->optimize_level = level;
}

void CPertView::OnUpdateOptimizeLevel(int level, CommandState& state) const {
  state.enabled = true;
  state.checked = doc_ && doc_->pert_prop && doc_->pert_prop->optimize_level == level;
}

void CPertView::OnUpdateSummaryDisplay(CommandState& state) const { state.enabled = true; }

void CPertView::OnUpdateEditPaste(CommandState& state) const {
  state.enabled = clipboard::Offered() || !annotation_clip_.empty();
}

void CPertView::OnEditState(int tool) { SelectTool(tool); }

void CPertView::OnUpdateEditState(int tool, CommandState& state) const {
  // The button of the current tool stays down.
  state.enabled = doc_ != nullptr;
  state.checked = ToInt(tool_state_.current_tool) == tool;
}

void CPertView::OnInsertAnnotation(int id) {
  if (!doc_ || !doc_->IsTimeScaledMode()) return;
  if (id == kInsertText || id == kInsertTextButton)
    OnInsertTextAnnotation(*this);
  else
    OnInsertPictureAnnotation(*this);
}

void CPertView::OnBatchCopyToFloors() {
  LogUsageEvent(QByteArrayLiteral("楼层批量复制"), QByteArray());
}

bool CPertView::UpdateCommand(int id, CommandState& state) const {
  state.checked = false;
  if (const int tool = ToolOfCommand(id); tool >= 0) {
    OnUpdateEditState(tool, state);
    return true;
  }
  if (const int level = OptimizeLevelOf(id); level > 0) {
    OnUpdateOptimizeLevel(level, state);
    return true;
  }
  // Asked only by the commands it decides: the menus are brought up to date several times a
  // second, and the answer looks each selected element up in the plan's works.
  const auto works = [this] { return doc_ && IsWorkSelection(*doc_, selection_); };
  switch (id) {
    case kClear:
    case kSelectAll:
      state.enabled = doc_ != nullptr;
      return true;
    case kCopy:
      state.enabled = works() || !tracker_.Selection().empty();
      return true;
    case kCut:
      state.enabled = works();
      return true;
    case kPaste:
      OnUpdateEditPaste(state);
      return true;
    case kFormatBrushCommand:
      // While the brush is out its button stays down and puts it away.
      state.checked = mode_.mode == MouseMode::kFormatBrush;
      state.enabled = state.checked || CanFormatBrush();
      return true;
    case kZoomRectCommand:
      state.checked = mode_.mode == MouseMode::kZoomRect;
      state.enabled = doc_ != nullptr;
      return true;
    case kInsertText:
    case kInsertTextButton:
    case kInsertPicture:
    case kInsertPictureButton:
      state.enabled = doc_ != nullptr && !doc_->read_only && doc_->IsTimeScaledMode();
      return true;
    case kGroupDisplay:
      state.enabled = doc_ != nullptr && CanGroupDisplay();
      return true;
    case kSummaryDisplay:
      OnUpdateSummaryDisplay(state);
      return true;
    default:
      return false;
  }
}

// ---- combined display ----

bool CPertView::CanGroupDisplay() const {
  // A group frames its works already; it is never part of a combined display.
  return std::none_of(selection_.begin(), selection_.end(), [](const CPertWork* element) {
    return element->job_type == ToInt(WorkKind::kGroup);
  });
}

void CPertView::OnGroupDisplay() {
  if (!doc_ || selection_.empty() || !CanGroupDisplay()) return;
  // Works that show in a combined display already keep it; the command makes no second one and
  // takes none away.
  const bool anyShown = std::any_of(selection_.begin(), selection_.end(),
                                    [](const CPertWork* w) { return w->group_show != nullptr; });
  if (anyShown) return;
  ApplyEdit([this] { return planedit::AddCombinedDisplay(*doc_, selection_) != nullptr; });
  viewport()->update();
}

// ---- copy and cut ----

void CPertView::OnEditCopy() {
  LogUsageEvent(QByteArrayLiteral("复制"), QByteArray());
  annotation_clip_.clear();
  clipboard::Reset();
  if (!doc_) return;
  if (!IsWorkSelection(*doc_, selection_)) {
    for (const CAnnotation* annotation : tracker_.Selection())
      if (annotation) annotation_clip_.push_back(annotation->Clone());
    return;
  }
  const bool flowTool = CurrentTool() && CurrentTool()->CopiesFlowSections();
  clipboard::CopyWorks(*doc_, selection_, flowTool);
}

void CPertView::OnEditCut() {
  LogUsageEvent(QByteArrayLiteral("剪切"), QByteArray());
  // Cut copies only: the works stay in the network until the planner deletes them.
  OnEditCopy();
}

// ---- paste ----

void CPertView::OnEditPaste() {
  LogUsageEvent(QByteArrayLiteral("粘贴"), QByteArray());
  if (!doc_) return;
  // A paste right after a copy takes what that copy wrote: its file first.
  clipboard::Settle();
  clipboard::State& clip = clipboard::Current();
  if (!clip.document && doc_->IsTimeScaledMode() && !annotation_clip_.empty()) {
    ApplyEdit([this] {
      ClearSelection();
      tracker_.RemoveAll();
      for (const std::unique_ptr<CAnnotation>& copy : annotation_clip_) {
        // The copy itself moves, so each further paste lands one step further.
        copy->rect.left += kPasteStep;
        copy->rect.right += kPasteStep;
        copy->rect.top += kPasteStep;
        copy->rect.bottom += kPasteStep;
        std::unique_ptr<CAnnotation> pasted = copy->Clone();
        pasted->doc = doc_;
        CAnnotation* placed = pasted.get();
        doc_->annotations.push_back(std::move(pasted));
        tracker_.Add(placed);
      }
      return true;
    });
    viewport()->update();
    return;
  }
  if (!clip.has_content) return;
  if (selection_.size() != 1) {
    AfxMessageBox(QString::fromUtf8(viewtexts::kSelectOneWork), win::MB_ICONINFORMATION);
    return;
  }
  CPertWork* anchor = selection_.front();
  const int anchorIndex = doc_->FindWorkIndex(anchor);
  if (anchorIndex < 1) {
    AfxMessageBox(QString::fromUtf8(viewtexts::kSelectOneWork), win::MB_ICONINFORMATION);
    return;
  }
  if (anchor->group && anchor->group->first_member != anchor) {
    AfxMessageBox(QString::fromUtf8(viewtexts::kNoPasteIntoGroup), win::MB_ICONINFORMATION);
    return;
  }
  const bool flowTool = CurrentTool() && CurrentTool()->CopiesFlowSections();
  clip.mode = clipboard::Mode::kClipboardFile;
  if (!doc_->LoadClipboardDocument(flowTool) || !clip.document) return;
  // A clipboard without works pastes nothing and is not offered again.
  if (!clipboard::HoldsWorks(*clip.document)) {
    clip.has_content = false;
    return;
  }
  const int anchorNode = doc_->GetWork(anchorIndex)->pert_postdot;
  ApplyEdit([this, anchorIndex, anchorNode] {
    CPertDoc* source = clipboard::Current().document.get();
    if (!source || !planedit::PasteAfter(*doc_, anchorIndex, anchorNode, *source)) return false;
    ClearSelection();
    tracker_.RemoveAll();
    return true;
  });
}

// ---- clear ----

bool CPertView::DeleteSelectedAnnotations() {
  if (!doc_ || IsWorkSelection(*doc_, selection_) || tracker_.Selection().empty()) return false;
  if (AfxMessageBox(QString::fromUtf8(viewtexts::kConfirmDeleteAnnotations), win::MB_OKCANCEL) !=
      win::IDOK)
    return false;
  const std::vector<CAnnotation*> doomed = tracker_.Selection();
  ApplyEdit([this, &doomed] {
    tracker_.RemoveAll();
    for (size_t i = doc_->annotations.size(); i-- > 0;)
      if (std::find(doomed.begin(), doomed.end(), doc_->annotations[i]) != doomed.end())
        doc_->annotations.Erase(i);
    return true;
  });
  viewport()->update();
  return true;
}

void CPertView::OnEditClear() {
  if (!doc_) return;
  if (!IsWorkSelection(*doc_, selection_)) {
    DeleteSelectedAnnotations();
    return;
  }
  OnEditCopy();
  // Sort the selection before anything is freed: works by id, groups by pointer into the
  // document's own group list. A selected group goes with its works; a selected work of a group
  // leaves its group first (the group is dissolved), so no group keeps a freed member.
  // The works of the plan are looked up once, so that a selection of every work of a large
  // plan costs no search of the list per work.
  std::unordered_set<const CPertWork*> listed;
  listed.reserve(doc_->tasks.size());
  for (size_t i = 1; i < doc_->tasks.size(); ++i) listed.insert(doc_->tasks[i]);
  std::set<int> ids;
  std::set<CPertGroup*> groups;
  for (CPertWork* element : selection_) {
    if (listed.count(element)) {
      auto* work = static_cast<CPertJob*>(element);
      ids.insert(work->id);
      if (work->group) groups.insert(work->group);
      continue;
    }
    auto* group = dynamic_cast<CPertGroup*>(element);
    if (!group || doc_->groups.IndexOf(group) < 0) continue;
    groups.insert(group);
    for (CPertWork* member : group->members)
      if (listed.count(member)) ids.insert(static_cast<CPertJob*>(member)->id);
  }
  // No view keeps a selected element that is about to go.
  ClearSelection();
  if (IDocView* other = doc_->GetFitView(); other && other != this) other->ClearSelection();
  ApplyEdit([this, &ids, &groups] {
    planedit::DeleteWorksAndGroups(*doc_, groups, std::vector<int>(ids.begin(), ids.end()));
    return true;
  });
  interaction().undo_count = 2;
}

// ---- selection ----

void CPertView::OnEditSelectAll() {
  if (!doc_ || (doc_->pert_prop && doc_->pert_prop->is_show_src == 2)) return;
  std::vector<CPertWork*> works;
  works.reserve(doc_->tasks.size());
  for (size_t i = 1; i < doc_->tasks.size(); ++i) works.push_back(doc_->tasks[i]);
  SelectWorks(works);
}

void CPertView::CancelSelection() {
  ClearSelection();
  if (doc_) interaction().link_mode = LinkMode::kNone;
  SetToolCursor(0);
  viewport()->update();
}

bool CPertView::HandleKeyDown(int key) {
  if (OnRouteKey(key)) return true;
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      DeleteSelectedAnnotations();
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Insert:
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      CancelTool();
      CancelSelection();
      return true;
    default:
      return false;
  }
}
