/*
 * The annotation tool and its commands. A press on the tracker's selection moves or resizes the
 * selected annotations under one edit snapshot. A press elsewhere starts a rubber band kept in
 * ToolState, and moves redraw it. The release selects every annotation lying wholly inside the
 * band, or makes a text annotation there when the band gathered none. It then hands control back
 * to the tool saved in annotation_saved_tool. The insert commands switch to this tool or load
 * pictures. Loading pictures sets annotation_no_create, so that later bands and double clicks add
 * no text.
 */
#include "views/tools/AnnotationState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

#include "base/ShellServices.h"
#include "model/ModelTexts.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/TextAnnotation.h"
#include "model/tracker/MultiRectTracker.h"
#include "views/ViewTexts.h"
#include "views/dialogs/FileDialog.h"
#include "views/tools/PropertySteps.h"
#include "views/tools/ToolHost.h"

namespace {

// Right and bottom edges are excluded: for a rectangle from 0 to 10, x = 10 lies outside.
bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The last annotation whose client rectangle holds the point, null for none.
CAnnotation* TopmostAt(const IToolHost& view, CPertDoc& doc, POINT client) {
  // The loop walks backwards so the last annotation in the list wins. The form i-- > 0 stops after
  // index 0 without unsigned wrap, and an empty list runs no iteration. Null entries are skipped.
  for (size_t i = doc.annotations.size(); i-- > 0;)
    if (doc.annotations[i] && Contains(doc.annotations[i]->GetDeviceRect(MappingOf(&view)), client))
      return doc.annotations[i];
  return nullptr;
}

// The diagram's draw origin is subtracted. With an origin of (100, 50), a left edge of 120 becomes
// 20.
RECT WithoutOrigin(const CPertDoc& doc, RECT r) {
  const POINT o = doc.page.draw_origin;
  return RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
}

// The band a press on no annotation starts: it follows the mouse (drawn as the view's drag
// rectangle) until the release, which takes it with GetTrueRect.
void TrackRubberBand(IToolHost& view, const ToolInput& in) {
  ToolState& state = view.interaction();
  const POINT p = in.diagram;
  // The press and drag point start equal, so the band starts empty.
  state.press = state.drag_point = p;
  state.client_press = state.client_last = in.client;
  state.drag_rect_drawn = 0;
  state.drag_phase = DragPhase::kBand;
  view.SetCapture();
}

// The band between its two corners, left above right and top above bottom.
RECT GetTrueRect(POINT a, POINT b) {
  // For example, a = (30, 10) and b = (5, 40) give {5, 10, 30, 40}.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

// The hand-back acts only while the annotation tool is current. Otherwise it does nothing.
void CAnnotationState::HandBack(IToolHost& view) {
  const ToolState& state = view.interaction();
  if (state.current_tool == EditTool::kAnnotation)
    view.SwitchTool(ToInt(state.annotation_saved_tool));
}

void AnnotationPress(IToolHost& view, const ToolInput& in) {
  ToolState& state = view.interaction();
  CMultiRectTracker& tracker = view.tracker();
  if (tracker.HitTest(in.client.x, in.client.y) != CMultiRectTracker::kHitNothing) {
    // A move or resize of the selected annotations: the snapshot now, kept at the release only
    // when an annotation changed.
    view.BeginEdit();
    // The drag phase is set even when Track reports no change, so the release does not take the
    // press for a band.
    if (!tracker.Track(in.client.x, in.client.y)) view.EndEdit(false);
    state.drag_phase = DragPhase::kAnnotation;
    view.Invalidate();
    return;
  }
  // Shift or Ctrl keeps the current selection, and the band adds to it. A plain press clears the
  // selection first.
  if (!in.shift && !in.ctrl) tracker.RemoveAll();
  TrackRubberBand(view, in);
  view.Invalidate();
}

void CAnnotationState::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  AnnotationPress(view, in);
}

void CAnnotationState::OnMouseMove(IToolHost& view, const ToolInput& in) {
  ToolState& state = view.interaction();
  if (view.HasCapture() && state.drag_phase == DragPhase::kBand) {
    const POINT p = in.diagram;
    state.drag_point = p;
    state.client_last = in.client;
    view.DrawDragRect(false);
    return;
  }
  // The annotation cursor is set here only while nothing is selected.
  if (view.tracker().Selection().empty()) view.SetToolCursor(toolcursor::kAnnotation);
}

void CAnnotationState::OnLButtonUp(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  if (view.HasCapture() && state.drag_phase == DragPhase::kBand) {
    view.ReleaseCapture();
    view.DrawDragRect(true);
    state.drag_phase = DragPhase::kNone;
    // The band is in client coordinates, like the annotations' device rectangles it is compared
    // with. A release at the press point gives zero width and takes the click branch.
    const RECT band = GetTrueRect(state.client_press, in.client);
    // The band's own release: a drawn band hands control back, a click does not (the next
    // release, after a double click, does).
    if (band.right > band.left && band.bottom > band.top) {
      // Every annotation lying wholly inside the band, in list order.
      for (CAnnotation* annotation : doc.annotations) {
        if (!annotation) continue;
        const RECT r = annotation->GetDeviceRect(MappingOf(&view));
        if (r.left >= band.left && r.right <= band.right && r.top >= band.top &&
            r.bottom <= band.bottom)
          view.tracker().Add(annotation);
      }
      POINT first{band.left, band.top};
      POINT second{band.right, band.bottom};
      // The corners become document coordinates without the draw origin. The text annotation needs
      // a nonzero size there as well.
      view.ClientRectToDoc(first, second);
      const RECT rect = WithoutOrigin(doc, RECT{first.x, first.y, second.x, second.y});
      // A band that gathered annotations only selects them.
      if (!state.annotation_no_create && view.tracker().Selection().empty() &&
          rect.right > rect.left && rect.bottom > rect.top)
        AddTextAnnotation(view, rect);
      HandBack(view);
    } else if (CAnnotation* hit = TopmostAt(view, doc, in.client)) {
      view.tracker().Add(hit);
    }
    view.Invalidate();
    return;
  }
  // Releases that end no band, such as the end of an annotation move, hand control back.
  HandBack(view);
}

void AnnotationDoubleClick(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  // A double click on the selection opens the annotation's editor, through the right-press path.
  if (view.tracker().HitTest(in.client.x, in.client.y) != CMultiRectTracker::kHitNothing) {
    AnnotationRightPress(view, in);
    return;
  }
  if (view.interaction().annotation_no_create) return;
  const POINT p = in.diagram;
  // The new text annotation has the default size and its top-left corner at the double-clicked
  // point.
  AddTextAnnotation(view, WithoutOrigin(doc, RECT{p.x, p.y, p.x + CAnnotationState::kTextWidth,
                                                  p.y + CAnnotationState::kTextHeight}));
}

void CAnnotationState::OnLButtonDblClk(IToolHost& view, const ToolInput& in) {
  AnnotationDoubleClick(view, in);
}

void AnnotationRightPress(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  // Control is handed back before the editor opens, even when no annotation lies under the point.
  CAnnotationState::HandBack(view);
  CAnnotation* annotation = TopmostAt(view, doc, in.client);
  if (!annotation || doc.read_only) return;
  view.ApplyEdit([annotation] { return PropertySteps().EditAnnotation(*annotation); });
  view.Invalidate();
}

void CAnnotationState::OnRButtonDown(IToolHost& view, const ToolInput& in) {
  AnnotationRightPress(view, in);
}

void AddTextAnnotation(IToolHost& view, const RECT& rect) {
  CPertDoc& doc = *view.GetDocument();
  if (doc.read_only) return;
  // The annotation is built and edited before ApplyEdit, so only the push into the list falls
  // inside the edit step.
  auto annotation = std::make_unique<CTextAnnotation>(&doc, rect);
  // The note is kept whether or not its editor changed anything: placing it is the edit.
  PropertySteps().EditAnnotation(*annotation);
  view.ApplyEdit([&] {
    doc.annotations.push_back(std::move(annotation));
    return true;
  });
}

int InsertPictureFiles(IToolHost& view, const QStringList& paths) {
  CPertDoc& doc = *view.GetDocument();
  int added = 0;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
      AfxMessageBox(QString::fromUtf8(kPictureOpenFailedText).arg(path).arg(2));
      continue;
    }
    // Refused before a byte of it is read.
    if (info.size() > CAnnotationState::kMaxPictureBytes) {
      AfxMessageBox(QString::fromUtf8(viewtexts::kPictureFileTooLarge).arg(path));
      continue;
    }
    CImageAnnotation::LoadResult result = CImageAnnotation::LoadResult::kLoaded;
    // The load result comes back through the out parameter. An undecodable file is reported. Any
    // other failure, or an annotation not marked loaded, is skipped without a message.
    auto annotation =
        std::make_unique<CImageAnnotation>(&doc, path, VisibleDiagramArea(&view), &result);
    if (result == CImageAnnotation::LoadResult::kUndecodable) {
      AfxMessageBox(QString::fromUtf8(viewtexts::kPictureUnreadable).arg(path));
      continue;
    }
    if (result != CImageAnnotation::LoadResult::kLoaded || !annotation->loaded) continue;
    // Each picture is added in its own edit step, and only added pictures are counted.
    view.ApplyEdit([&] {
      doc.annotations.push_back(std::move(annotation));
      return true;
    });
    ++added;
  }
  // The view is redrawn even when no picture was added.
  view.Invalidate();
  return added;
}

void OnInsertTextAnnotation(IToolHost& view) {
  LogUsageEvent(QByteArrayLiteral("插入文字"), QByteArray());
  ToolState& state = view.interaction();
  // The tool is saved only when switching from another tool, so repeated inserts keep the tool to
  // return to.
  if (state.current_tool != EditTool::kAnnotation) state.annotation_saved_tool = state.current_tool;
  view.SelectTool(ToInt(EditTool::kAnnotation));
  // Text creation is allowed again, undoing a flag left by an earlier picture insert.
  state.annotation_no_create = 0;
}

// The folders are tried in turn: the built-in picture folder beside the program, the plan's
// folder, the user's pictures location, and finally the home folder.
QString PictureDialogFolder(const QString& programFolder, const QString& planPath) {
  const QString builtIn =
      QDir(programFolder).filePath(QString::fromUtf8(viewtexts::kPictureFolder));
  if (QFileInfo(builtIn).isDir()) return builtIn;
  if (!planPath.isEmpty()) {
    const QString planFolder = QFileInfo(planPath).absolutePath();
    if (QFileInfo(planFolder).isDir()) return planFolder;
  }
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

void OnInsertPictureAnnotation(IToolHost& view) {
  LogUsageEvent(QByteArrayLiteral("插入图片"), QByteArray());
  // Set before the dialog, so later band releases and double clicks add no text annotation.
  view.interaction().annotation_no_create = 1;
  const CPertDoc* doc = view.GetDocument();
  const QString folder = PictureDialogFolder(QCoreApplication::applicationDirPath(),
                                             doc ? doc->GetPathName() : QString());
  const QStringList paths = filedialog::OpenFileNames(view.DialogParent(), QString(), folder,
                                                      QString::fromUtf8(viewtexts::kPictureFilter));
  if (!paths.isEmpty()) InsertPictureFiles(view, paths);
  view.Invalidate();
}
