// The network view: the scrolling, zooming window that shows the plan of one document in its
// current diagram form. It owns the zoom (a table of presets from 10 % to 300 %, then free steps
// of one and a half), the one client<->diagram transform, the selection list and the feedback
// that the edit tools show between repaints; the document draws the plan into it.
//
// Feedback (a focus rectangle, a drag outline) is view state: setting it repaints the old and
// the new rectangle, and the paint pass draws it last, over the plan.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/WinTypes.h"
#include "model/document/CommandState.h"
#include "model/document/DocView.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/BarDrag.h"
#include "model/layout/DrawContext.h"
#include "model/tracker/MultiRectTracker.h"
#include "model/undo/UndoStack.h"
#include "views/network/BandedPaint.h"
#include "views/network/InputLatency.h"
#include "views/network/ViewTransform.h"
#include "views/tools/LinkFigure.h"
#include "views/tools/ToolHost.h"
#include "views/tools/ToolState.h"

class CAnnotation;
class CDC;
class CPertDoc;
class CPertFitView;
class CPertEdit;
class CPertGroup;
class CPatternMenu;
class CToolRegistry;
class QMenu;

class CPertView : public QAbstractScrollArea, public IToolHost {
  Q_OBJECT

 public:
  // Command ids of the zoom presets ("显示比例"): 32908 (10 %) to 32922 (300 %), 32923 the
  // custom ratio ("定制比例").
  static constexpr int kFirstPreset = 32908;
  static constexpr int kPreset100 = 32918;
  static constexpr int kLastPreset = 32922;
  static constexpr int kCustomRatio = 32923;
  // The per cent of a preset command, 0 for any other id.
  static int PresetPercent(int id);
  // Has the program's band threads (ProgramBandThreads) started and set up the fonts of a new
  // plan's texts, off the calling thread, so that the first paint of a plan opened meanwhile
  // does not wait for it; nothing where the program keeps no band threads.
  static void WarmProgramBandThreads();
  // Has the program's band threads set up the fonts and colours of the plan's texts and the
  // characters of its names, title and notes (planlooks::SetReadHook), while it is read.
  static void WarmForPlan(const CPertDoc& doc);
  // Largest zoom, per cent.
  static constexpr int kMaxZoom = 3200;

  explicit CPertView(CPertDoc* doc, QWidget* parent = nullptr);
  ~CPertView() override;

  CPertDoc* GetDocument() const override { return doc_; }
  void SetFitView(CPertFitView* fit);

  // ---- zoom ----
  int zoom_x() const { return transform_.zoom_x; }
  int zoom_y() const { return transform_.zoom_y; }
  int current_preset() const { return preset_; }
  // Stores the four values; true when any changed. Zoom values are kept between 1 % and the cap,
  // and low enough that the diagram's device extent stays far below 2^31.
  bool SetZoom(int zoomX, int zoomY, int extentX = 100, int extentY = 100);
  void SetZoomPreset(int id);
  void ZoomInStep();
  void ZoomOutStep();
  // The zoom commands keep the diagram point under the client point.
  void KeepPointAfterZoom(POINT client, POINT diagram);
  // The clock of the wait from an input to the repaint it causes (see InputLatency.h).
  CInputLatency& latency() { return latency_; }
  // A preset, a step in (+1) or out (-1) about the centre of the window.
  void OnZoomRatio(int id);
  void ZoomStepAboutCentre(int direction);
  // "放大网络图" and "缩小网络图": one step in or out about the centre of the window.
  void OnZoomIn();
  void OnZoomOut();
  // The menu item of a zoom preset: enabled, checked as `IsZoomChecked` says.
  void OnUpdateZoomRatio(int id, CommandState& state) const;
  // Whether the menu item of a zoom command carries the check mark: both extents 100 and both
  // zoom values equal to the preset's per cent; never the custom ratio.
  bool IsZoomChecked(int id) const;
  // The zoom menu: the fifteen presets and the custom ratio, with check marks kept current.
  QMenu* CreateZoomMenu(QWidget* parent);
  // Zoom so that the whole diagram fits the window ("显示整图").
  virtual void FitToWindow();

  // ---- coordinates ----
  const ViewTransform& transform() const { return transform_; }
  void ClientToDoc(POINT& point) const override;
  void DocToClient(POINT& point) const override;
  void ClientRectToDoc(POINT& first, POINT& second) const override;
  void DocRectToClient(RECT& rect) const;
  void DocToClientRect(SIZE& size) const;
  // The diagram's extent in diagram units and in device pixels at the current zoom.
  SIZE DiagramExtent() const override;
  // The diagram's extent in the device units of `dc`, through its mapping.
  SIZE GetDiagramDeviceSize(const CDC& dc) const;
  SIZE ScrollExtent() const;
  void UpdateScrollSizes();
  // Lays the document's page out for the view as it stands, then sets the scroll sizes.
  void PreparePage();
  // Settles what the view's paint reads, when the document said it changed or its layout, form,
  // row height, detail level or page, or the view's zoom, scroll position or size moved since
  // the last time: the detail level of the zoom, the document's preparation of a screen pass
  // (PassPreparation.h) and the scroll sizes. The paint then reads the document only. Every
  // paint calls it first; a change notification makes it settle again.
  void PreparePaint();
  // The client area in diagram coordinates at the last paint.
  const RECT& visible_rect() const { return visible_; }

  // ---- feedback painted after the plan ----
  void SetFeedbackRect(const RECT& clientRect);
  void ClearFeedback() override;

  // ---- IDocView ----
  void OnUpdate(long hint) override;
  void PostUpdate() override;
  void ClearSelection() override;
  void RemoveFromSelection(CPertWork* work) override;
  void SelectWork(CPertWork* work, bool extend, bool toggle) override;
  // The works added to the selection, each as SelectWork(work, true, false) adds it, in turn.
  void SelectWorks(const std::vector<CPertWork*>& works);
  bool IsSelected(const CPertWork* work) const override;
  bool UndoStepsUseResource(const QString& code) const override { return undo_.UsesResource(code); }
  bool GetClientRect(RECT& rect) const override;
  void GetZoom(int& x, int& y) const override {
    x = zoom_x();
    y = zoom_y();
  }

  // ---- edit tools (views/network/PertViewEditing.cpp) ----
  // Mouse input goes to the current tool of the view's tool state.
  CToolRegistry& tools() const { return *tools_; }
  void SetTools(CToolRegistry* tools);
  ToolState& interaction() override { return tool_state_; }
  const ToolState& interaction() const override { return tool_state_; }
  // Makes the tool with the id current (the tool buttons and the edit-state menu items): the
  // gesture of the current tool is cancelled first. The read-only rule of the routing still
  // holds for the new tool.
  void SelectTool(int id) override;
  // Hands the view's mouse to the tool with the id: the old tool is deactivated, the new one
  // activated; a gesture under way is the caller's.
  void SwitchTool(int id) override;
  // Cancels the gesture under way (an annotation drag, the current tool's).
  void CancelTool();
  // The tool of the view's tool state, null when no tool has its id.
  CPertEdit* CurrentTool() const;
  bool HasFeedbackRect() const { return !feedback_.isNull(); }
  // Every edit goes through the plan's edit door (model/undo/EditDoor.h) with this view's undo
  // lists: the undo snapshot first, then the change; a change that answers false changed
  // nothing and its snapshot is dropped, one that answers true marks the plan modified and
  // redraws every view once. Answers the change's answer.
  bool ApplyEdit(const std::function<bool()>& change) override;
  // The door for the property step of one element: the step counts as a change only when it
  // answers true and the element's stored values (what the plan file holds of it) differ
  // afterwards. This system's property step shows no dialog and leaves the element as it was,
  // so a step that opened nothing leaves the undo and redo lists and the modified flag alone.
  // `after` runs once the step proved to be a change, inside the door.
  bool ApplyPropertyEdit(const CPertWork& element, const std::function<bool()>& step,
                         const std::function<void()>& after = {}) override;
  // The snapshot of the door (taken before a change) and its withdrawal, in this view's lists.
  void PushUndo() override;
  void DiscardLastUndo();
  // The same door for an edit that spans several mouse messages (an annotation drag).
  void BeginEdit() override { PushUndo(); }
  void EndEdit(bool changed) override;
  // Undo ("取消上次操作", Ctrl+Z) and redo ("恢复取消的操作", Ctrl+Y) from this view's own lists.
  void OnUndo();
  void OnRedo();
  bool CanUndo() const { return undo_.CanUndo(); }
  bool CanRedo() const { return undo_.CanRedo(); }
  const CUndoStack& undo_stack() const { return undo_; }
  // The view's part of the command route for undo (57643) and redo (57644): runs the command,
  // or fills its state from this view's own lists; false for any other id. The document window
  // routes its active view's commands here.
  static constexpr int kUndoCommand = 57643;
  static constexpr int kRedoCommand = 57644;
  bool OnEditCommand(int id);
  bool UpdateEditCommand(int id, CommandState& state) const;
  void OnUpdateUndo(CommandState& state) const;
  void OnUpdateRedo(CommandState& state) const;
  // Selection services.
  const std::vector<CPertWork*>& selection() const override { return selection_; }
  // The group of the selection: null unless two or more elements are selected and the first
  // belongs to a group; then the group of the last.
  CPertGroup* GetSelectedGroup() const override;
  // Selects the works whose line band the client rectangle holds (dragged left to right) or
  // touches (dragged right to left).
  void HitSelectAt(const RECT& clientRect) override;
  // Feedback figures, view state painted at the end of the paint pass.
  void DrawDragRect(bool erase) override;
  void SetFeedbackLink(const std::array<POINT, 4>& clientPoints);
  void ClearFeedbackLink() override;
  bool HasFeedbackLink() const override { return has_link_; }
  // The straight re-link band from the press to the drag point.
  void TrackLinkRubberBand() override;
  // The routed band of a work or link being drawn, between the rows as the routing rules lead
  // it; notes the row of its middle segment for the insertion. A free end shows the label box.
  void TrackLinkRubberBandRouted() override;
  void DrawLinkLabelBox();
  const std::optional<LinkLabelBox>& link_label() const { return label_; }
  // Space, Up and Down while a drawing drag runs: toggle the chosen row, or choose the row above
  // or below; the band follows. True when the key is one of them.
  bool OnRouteKey(int key);
  // Scrolls sideways so that the element's rectangle shows with a margin of 35 pixels.
  void ScrollRectIntoView(const CPertWork* element) override;
  // Scrolls one line when the diagram point lies within 10 units of an edge; the amount.
  POINT AutoScrollOnDrag(POINT diagram) override;
  // Cursor resources of the tools (toolcursor ids).
  void SetToolCursor(int resource) override;
  int tool_cursor() const { return tool_cursor_; }
  // The tools' hold on the mouse between a press and its release.
  void SetCapture() override { captured_ = true; }
  void ReleaseCapture() override { captured_ = false; }
  bool HasCapture() const override { return captured_; }
  CMultiRectTracker& tracker() override { return tracker_; }
  // The rest of what the tools need of their view: the repaint, the keyboard, the dialogs'
  // parent.
  void Invalidate() override;
  void TakeFocus() override;
  QWidget* DialogParent() override { return this; }

  // ---- edit commands (views/network/PertViewCommands.cpp) ----
  // Copy ("拷贝"): the selected works go to the clipboard document; with no work selected the
  // selected annotations go to this view's annotation clipboard.
  void OnEditCopy();
  // Cut ("剪切") copies and leaves the works in the network.
  void OnEditCut();
  // Paste ("粘贴"): the copied annotations, each paste 20 units further right and down; or the
  // clipboard works after the one selected work. One undo step.
  void OnEditPaste();
  // Clear ("清除", Del): copies, then deletes the selected works (a group with its works, a
  // grouped work after its group is dissolved); with no work selected it deletes the selected
  // annotations after asking. One undo step.
  void OnEditClear();
  // Select all ("全选").
  void OnEditSelectAll();
  // Deletes the selected annotations when no work is selected and the planner agrees; false
  // when nothing was deleted.
  bool DeleteSelectedAnnotations();
  // Empties the selection and ends any pending link.
  void CancelSelection();
  // Keys the view answers itself (Backspace/Delete, Enter/Esc, the paging keys); true when
  // handled.
  bool HandleKeyDown(int key);
  // Characters the view answers itself: "+" or "=" zooms in one step about the centre, "-" or
  // "_" out; "," or "<" compresses the time scale of the plan, "." or ">" stretches it. Ignored
  // while a link is being drawn or the left button is down. True when handled: every character
  // is.
  bool HandleChar(QChar c);
  // Combined display ("组合显示"): the selected works, when none shows in a combined display yet,
  // become a new one named by the next letter code (A, B, ...). One undo step. Offered unless a
  // group is among the selection.
  void OnGroupDisplay();
  bool CanGroupDisplay() const;
  // The undo list of the view, for the document's commands that keep an undo step.
  IUndoSeam* UndoSeam() { return &undo_; }
  // The annotation copies of the last Copy of annotations.
  const std::vector<std::unique_ptr<CAnnotation>>& annotation_clipboard() const {
    return annotation_clip_;
  }

  // ---- mouse modes (views/network/PertViewModes.cpp) ----
  // The format brush ("格式刷") and the zoom rectangle ("框选放大") take the view's left button
  // until they end; the rest of the program stays usable meanwhile. Esc (any key) or a right
  // press ends either; so does the loss of the focus to another window.
  static constexpr int kFormatBrushCommand = 33335;
  static constexpr int kZoomRectCommand = 33334;
  enum class MouseMode { kNone, kFormatBrush, kZoomRect };
  MouseMode mouse_mode() const { return mode_.mode; }
  // The format brush copies the style of the selected text annotation or of the first selected
  // work onto each one clicked, one undo step a click. Started once it ends after the first
  // click; started again within the double-click time (a double click on its button) it stays
  // for several clicks. Started again later it ends.
  void OnFormatBrush();
  bool CanFormatBrush() const;
  bool FormatBrushKeeps() const { return mode_.keep; }
  // The zoom rectangle: the rectangle dragged next fills the window, the zoom kept between 1 %
  // and the view's cap. A click without a drag zooms nothing.
  void OnZoomToRectangle();
  // Zooms so the diagram under the client rectangle fills the window; false for an empty one.
  bool ZoomToClientRect(const RECT& clientRect);
  void EndMouseMode();

  // ---- the bar form (views/network/PertViewBars.cpp) ----
  // In the bar network form the view's mouse goes to the bars instead of the current tool: a
  // press on a row makes its work current and starts a drag; a move over a bar shows where a
  // drag would take it (the whole bar, or its start or finish edge, by its cursor) or takes a
  // step of the drag under way; the release rounds the work's plan times to whole days. A drag
  // is one undo step; a drag released where it was pressed leaves the work as it was. A double
  // click or a right press calls the work's properties; the context menu offers the fill
  // patterns of the bar under the mouse. Points are client points.
  static constexpr int kPatternSolid = 135;
  static constexpr int kPatternBackDiagonal = 136;
  static constexpr int kPatternCross = 140;
  static constexpr int kPatternDiagonalCross = 141;
  static constexpr int kPatternForwardDiagonal = 142;
  static constexpr int kPatternHorizontal = 143;
  static constexpr int kPatternVertical = 144;
  void BarLButtonDown(POINT client);
  void BarMouseMove(POINT client);
  void BarLButtonUp(POINT client);
  void BarLButtonDblClk(POINT client);
  void BarRButtonDown(POINT client);
  // The drag mode and the cursor from the point's place on the bar (diagram units).
  void BarTrackDrag(const RECT& bar, POINT client);
  // The context menu at a client point (global: the same point on the screen); false when the
  // view has none to show there.
  bool OnContextMenu(POINT client, const QPoint& global);
  // A fill pattern for the bar of the row under the context menu's point: true when the id is
  // one of the pattern ids and a row lies there. One undo step when the fill changed.
  bool OnPatternCommand(int id);
  gantt::BarDragMode bar_drag_mode() const { return bar_.mode; }
  bool BarDragging() const { return bar_.dragging; }
  // Whether a bar drag is under way that took its undo step.
  bool BarDragTookItsUndoStep() const { return bar_.dragging && bar_.snapshot; }
  // The bar outline of the drag under way, diagram units (empty when none shows).
  const RECT& bar_drag_outline() const { return bar_.outline; }
  CPatternMenu* pattern_menu() const { return pattern_menu_; }
  POINT context_point() const { return bar_.context; }
  // The row-changed notice of the row views (CPertDoc::rowChanged, which the work list, the
  // bar strip and the Gantt table commands send when the current row moves or the rows
  // change): in the bar form every row is repainted for gantt::kAllRows, else the row
  // highlight (the current row's marker) moves to the current work's row.
  void OnRowChanged(int row);
  // Moves the row highlight to page row `row` (0-based) of the chart: the band it leaves and
  // the band it takes are repainted, and OnRowHighlightMoved is told. True.
  bool MoveRowHighlight(int row);
  // 1-based page row the highlight stands on, 0 before it was first placed.
  int RowHighlight() const { return row_highlight_; }
  // What a view built on this one does after the highlight moved; nothing here.
  virtual void OnRowHighlightMoved() {}

  // Paints the part `exposed` of the client area (client coordinates) into a painter on the
  // viewport or any other device of the viewport's size.
  void PaintClient(QPainter& painter, const QRect& exposed);
  // When PaintClient paints a large exposed area of an image in bands on several threads
  // (BandedPaint.h). A large exposed area of the window is painted so into the view's image of
  // the window, then copied onto it.
  void SetBandRules(const bandpaint::BandRules& rules) { band_rules_ = rules; }
  // The bands the last PaintClient painted the plan in (1 when it painted it whole).
  int LastPaintBands() const { return last_bands_; }
  // The processor time each band of the last banded paint took, in seconds.
  const std::vector<double>& LastBandSeconds() const { return band_balance_.LastMeasured(); }
  // The pixels the last paint event painted.
  long long LastPaintPixels() const { return last_paint_pixels_; }
  // What the last bar drag step asked to repaint (the whole client area when the chart's frame
  // changed).
  const QRegion& LastBarStepRegion() const { return bar_step_region_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // After a paint, when the undo list keeps no storage for the next edit's snapshot (the first
  // paint, and the paint after an edit or an undo): the list prepares it once the paint is done
  // (CUndoStack::PrepareNextStorage). With the storage kept, the list copies the plan into it
  // once the paint is done, so that the next edit takes that copy as its snapshot
  // (PrepareUndoSnapshotLater).
  void PrepareUndoStorageLater();
  // After a paint, when the undo list keeps storage that holds no copy of the plan as it is:
  // once the paint is done and no mouse button is held, the list copies the plan into it
  // (CUndoStack::PrepareSnapshot).
  void PrepareUndoSnapshotLater();
  // The copy itself, when no mouse button is held.
  void CopyPlanForUndoNow();
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void WheelZoom(QWheelEvent* event);
  // Every mouse message of the viewport goes to the middle-button pan, then to the current tool,
  // then to the scroll area.
  bool viewportEvent(QEvent* event) override;
  // The event as a mouse press, move, release or double click; null for any other event.
  static QMouseEvent* MouseEventOf(QEvent* event);
  // The middle button pans the diagram; false when the message is not the pan's.
  bool PanWithMiddleButton(QMouseEvent* event);
  // Hands a mouse message to the current tool; false when the view handles it itself.
  bool RouteToTool(QMouseEvent* event);
  void keyPressEvent(QKeyEvent* event) override;
  // The keyboard come back: the plan is drawn in the colours its settings choose.
  void focusInEvent(QFocusEvent* event) override;
  // A lost mouse ends a Shift time drag as its release would.
  void focusOutEvent(QFocusEvent* event) override;

  // The view's mapping with the scroll bars' current position.
  ViewTransform CurrentTransform() const;
  // One zoom step in (+1) or out (-1).
  void StepZoom(int direction);
  // A screen pass over the clip rectangle at the view's zoom and scroll position.
  DrawContext ScreenContext(const RECT& clip) const;
  // What PreparePaint settles the paint for, and what it settled, as bytes: it settles again
  // when they differ. PlanInputs: all of them but the scroll position and the page geometry;
  // while they and the page stay as the last preparation left them, a scroll settles only what
  // follows the scroll position.
  QByteArray PaintInputs() const;
  QByteArray PlanInputs() const;
  QByteArray PageBytes() const;
  QByteArray prepared_plan_;
  QByteArray prepared_page_;
  // The diagram part a paint of the exposed client pixels draws.
  RECT ClipOf(const QRect& exposed) const;
  std::optional<QByteArray> prepared_;
  // What a screen pass shows of the tools' drag under way, from the tool state.
  DrawContext::DragTips ScreenDragTips() const;

  CPertDoc* doc_ = nullptr;
  int row_highlight_ = 0;
  QPointer<CPertFitView> fit_view_;  // either pane may be destroyed first
  ViewTransform transform_;
  int preset_ = kPreset100;
  RECT visible_{};
  bool panning_ = false;
  QPoint pan_anchor_;
  int wheel_rest_ = 0;     // wheel units not yet turned into a step
  CInputLatency latency_;  // the wait from an input to its repaint, logged on request
  // Whether the view has been painted once (its first paint is logged with NODRIX_TIMING).
  bool painted_ = false;
  std::vector<CPertWork*> selection_;
  QRect feedback_;  // client coordinates, empty for none
  bool update_posted_ = false;
  bool undo_storage_posted_ = false;   // the undo storage is prepared after this paint
  bool undo_snapshot_posted_ = false;  // the plan is copied into the storage after this paint
  // Plans with more works than this have their undo storage made on another thread.
  static constexpr size_t kUndoStorageOffThreadWorks = 20000;
  // Expires with the view: storage made on another thread for a view that has gone is let go.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Edit tools.
  CToolRegistry* tools_ = nullptr;
  ToolState tool_state_;
  CUndoStack undo_;
  CMultiRectTracker tracker_;
  std::array<POINT, 4> link_{};  // the link feedback, client points
  bool has_link_ = false;
  std::optional<LinkLabelBox> label_;  // beside a work being drawn
  int tool_cursor_ = 0;
  bool captured_ = false;
  std::vector<std::unique_ptr<CAnnotation>> annotation_clip_;  // owned copies
  // The state of the mouse mode.
  struct ModeState {
    MouseMode mode = MouseMode::kNone;
    qint64 started_ms = 0;  // when the mode began, for the double-click test
    bool keep = false;      // the format brush stays after a click
    bool dragging = false;  // the zoom rectangle's press was seen
    QPoint anchor;          // the zoom rectangle's press point
  };
  ModeState mode_;
  // While a mode lasts it watches the viewport's mouse and the view's keys ahead of the view's
  // own handlers; the middle button still pans.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A mouse event taken by the current mode; false when none is active or the event is not
  // the mode's.
  bool HandleModeMouse(QMouseEvent* event);
  bool HandleModeKey(QKeyEvent* event);
  void StartMouseMode(MouseMode mode);
  // One click of the format brush at a client point; true when it changed a style.
  bool ApplyFormatBrush(POINT client);
  // The target under a client point that the brush can style: its cursor while hovering.
  bool IsFormatBrushTarget(POINT client);
  bool RunCommand(int id);
  bool UpdateCommand(int id, CommandState& state) const;
  // "优化网一/二/三" (32790, 32791, 32892): the optimisation level 1-3, which only the menu's
  // radio mark reads; the plan's file does not keep it.
  void OnOptimizeLevel(int level);
  void OnUpdateOptimizeLevel(int level, CommandState& state) const;
  // The edit states (the tool buttons and their menu items): the command makes the state's tool
  // current; its item is marked while that tool is.
  void OnEditState(int tool);
  void OnUpdateEditState(int tool, CommandState& state) const;
  // "插入文字", "插入图片" and their toolbar buttons: an annotation is made only in the
  // time-scaled forms, where annotations are drawn; the command is handled in every form.
  void OnInsertAnnotation(int id);
  // "批量复制到楼层" (33257): only its use is recorded.
  void OnBatchCopyToFloors();
  // "网络图概要显示" (33019): handled, and nothing is shown.
  void OnSummaryDisplay() {}
  void OnUpdateSummaryDisplay(CommandState& state) const;
  // Paste is offered while works or annotations wait to be pasted.
  void OnUpdateEditPaste(CommandState& state) const;
  // The project-end box and the hover card, over everything else, in client pixels.
  void PaintOverlays(CDC& dc, const QRect& exposed);
  // How far left of the window's right edge the project-end box and its milestone boxes reach.
  static constexpr int kCornerBoxesReach = 160;
  // The plan's pass over a large exposed area of an image, painted in bands by several threads
  // (BandedPaint.h); false, with nothing painted, where the area is not painted so.
  bool PaintPlanInBands(QPainter& painter, const QRect& exposed, const DrawContext& ctx);
  // The same for the bar form's chart (PertViewBars.cpp).
  bool PaintBarChartInBands(QPainter& painter, const QRect& exposed, const DrawContext& ctx);
  // Fills the exposed area with the diagram's background, as painter.fillRect does.
  void FillWholeBackground(QPainter& painter, const QRect& exposed);
  // The stripes a large exposed area's background is filled in by the band threads.
  struct BackgroundStripes;
  BackgroundStripes StripesOf(QPainter& painter, const QRect& exposed) const;
  // The paint of a large exposed area of the window, at a zoom a pass may be banded under (up to
  // 125 %) on a screen of one device pixel per pixel, through the view's image of the window: the
  // window's painter draws through the windowing system's clip, which bands cannot stand in for.
  // False, with nothing painted, for any other.
  bool PaintThroughWindowImage(QPainter& painter, const QRect& exposed);
  QImage window_image_;
  bandpaint::BandRules band_rules_;
  bandpaint::BandBalance band_balance_;
  int last_bands_ = 0;
  long long last_paint_pixels_ = 0;
  // The threads that paint the bands: the program's where it keeps them (ProgramBandThreads),
  // else the view's own, started at its first banded paint.
  bandpaint::BandWorkers& BandThreads();
  std::unique_ptr<bandpaint::BandWorkers> band_workers_;
  void PaintToolFeedback(QPainter& painter);
  // The link being drawn through the client points p0-p3: a cyan polyline with its arrowhead,
  // exclusive-or over the plan (hidden with the pens).
  void DrawLinkRubberBand(QPainter& painter, const std::array<POINT, 4>& points) const;
  // Adds the element to the selection list so that the list stays ordered by computed start;
  // equal starts keep their insertion order.
  static void InsertSelectedByStart(std::vector<CPertWork*>& list, CPertWork* element);
  // The bar form's share of the mouse; false outside the bar form.
  bool RouteToBars(QMouseEvent* event);
  // The diagram rectangle of the client area.
  RECT ClientAreaInDiagram() const;
  // Repaints what a drag step changed in the window: the chart's changed areas between the look
  // before the step and the one after it (gantt::BarChart::ChangedAreas), the drag outline where
  // it was and where it is, and the parts of the window shown from the plan's totals (the notes
  // box, the project-end box); the whole window when the chart's frame changed.
  void RepaintBarStep(const RECT& seen, const gantt::ChartLook& before, const RECT& outlineBefore);
  // The parts of an exposed region painted one by one: in the bar form, the few bands down the
  // window that a drag step's region falls into; else the region's bounding rectangle.
  std::vector<QRect> PaintParts(const QRegion& region) const;
  // The client point kept within the client area and, while a drag runs, within the band of
  // the pressed bar.
  POINT ClampBarPoint(POINT client) const;
  // Repaints `rows` page rows of the bar chart from page row fromRow (0-based); every row to
  // the window's bottom when rows is negative.
  void RepaintChartRows(int fromRow, int rows);
  // The outline of the bar being dragged, yellow, inverting what lies under it: drawn twice at
  // one place it leaves nothing, as the drag's paints rely on.
  void DrawBarDragRect(QPainter& painter);
  // Takes the undo snapshot of the drag under way before its first change.
  void BeginBarChange();
  // Ends the drag under way at a client point, as its release does.
  void FinishBarDrag(POINT client);
  struct BarState {
    gantt::BarDragMode mode = gantt::BarDragMode::kNone;
    bool dragging = false;
    POINT press{};   // diagram point of the press
    POINT last{};    // diagram point of the last step
    RECT outline{};  // the drag outline, diagram units
    int top = 0;     // the pressed bar's band, client pixels
    int bottom = 0;
    bool snapshot = false;      // the drag's undo snapshot was taken
    bool was_modified = false;  // the plan's modified mark at the press
    gantt::BarDragValues at_press;
    POINT context{};  // diagram point of the last context menu
  };
  BarState bar_;
  // The chart's look after the last drag step, the diagram rectangle of the client area it was
  // taken over and the plan's change count then: the next step's look before its change while
  // neither moved.
  struct KeptLook {
    gantt::ChartLook look;
    RECT seen{};
    std::uint64_t changes = 0;
    int layout = 0;
    bool valid = false;
  };
  KeptLook bar_look_;
  QRegion bar_step_region_;
  CPatternMenu* pattern_menu_ = nullptr;
};
