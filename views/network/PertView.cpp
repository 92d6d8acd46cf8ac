#include "views/network/PertView.h"

#include <QGuiApplication>

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "base/gdi/DC.h"
#include "base/gdi/DevicePixels.h"
#include "base/gdi/FontUtil.h"
#include "base/gdi/TextDrawing.h"
#include "model/document/PertDoc.h"
#include "model/document/PlanLooks.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertUndo.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/GanttState.h"
#include "model/layout/DrawContext.h"
#include "model/layout/FormForPass.h"
#include "model/layout/PassPreparation.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "views/network/BandedPaint.h"
#include "views/network/NetworkPainter.h"
#include "views/network/PatternMenu.h"
#include "views/network/PertFitView.h"
#include "views/tools/EditTool.h"

namespace {

constexpr std::array<int, 15> kPresetPercents = {10, 15, 20,  30,  40,  50,  60, 70,
                                                 80, 90, 100, 150, 200, 250, 300};

// The diagram's device extent stays below this, far from the 32-bit limit of the coordinates.
constexpr std::int64_t kMaxDeviceExtent = std::int64_t{1} << 30;

}  // namespace

int CPertView::PresetPercent(int id) {
  if (id < kFirstPreset || id > kLastPreset) return 0;
  return kPresetPercents[static_cast<size_t>(id - kFirstPreset)];
}

CPertView::CPertView(CPertDoc* doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), tools_(&CToolRegistry::Shared()), tracker_(this) {
  setFrameShape(QFrame::NoFrame);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  if (doc_) {
    doc_->AddView(this);
    connect(doc_, &CPertDoc::rowChanged, this, [this](int row, bool, bool) { OnRowChanged(row); });
  }
  // The fill patterns of a bar, solid first.
  pattern_menu_ = new CPatternMenu(this);
  static constexpr int kItems[][2] = {{kPatternSolid, CPatternMenu::kSolid},
                                      {kPatternBackDiagonal, 3},
                                      {kPatternCross, 4},
                                      {kPatternDiagonalCross, 5},
                                      {kPatternForwardDiagonal, 2},
                                      {kPatternHorizontal, 0},
                                      {kPatternVertical, 1}};
  for (const auto& item : kItems) pattern_menu_->AppendPatternItem(item[0], item[1]);
  connect(pattern_menu_, &CPatternMenu::patternChosen, this,
          [this](int id) { OnPatternCommand(id); });
  // A step or a drag of a scroll bar is timed to its repaint as the other inputs are. The bar
  // tells of the step before it moves: one that moves nothing (the bar at its end, the pointer
  // dragged past it) leads to no repaint, and starts no clock that the next paint, for whatever
  // else and however much later, would stop.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int) {
      if (bar->sliderPosition() != bar->value()) latency_.Input("scroll bar");
    });
}

CPertView::~CPertView() {
  if (doc_) doc_->RemoveView(this);
}

void CPertView::SetFitView(CPertFitView* fit) { fit_view_ = fit; }

// ---- zoom ----

bool CPertView::SetZoom(int zoomX, int zoomY, int extentX, int extentY) {
  // The cap: at most kMaxZoom, and the diagram's device extent far below 2^31.
  const SIZE extent = DiagramExtent();
  const std::int64_t widest = std::max<std::int64_t>({extent.cx, extent.cy, 1});
  const int cap =
      static_cast<int>(std::clamp<std::int64_t>(kMaxDeviceExtent * 100 / widest, 1, kMaxZoom));
  zoomX = std::clamp(zoomX, 1, cap);
  zoomY = std::clamp(zoomY, 1, cap);
  if (extentX == 0) extentX = 100;
  if (extentY == 0) extentY = 100;
  if (zoomX == transform_.zoom_x && zoomY == transform_.zoom_y && extentX == transform_.extent_x &&
      extentY == transform_.extent_y)
    return false;
  transform_.zoom_x = zoomX;
  transform_.zoom_y = zoomY;
  transform_.extent_x = extentX;
  transform_.extent_y = extentY;
  return true;
}

void CPertView::SetZoomPreset(int id) {
  const int percent = PresetPercent(id);
  if (percent == 0) return;
  SetZoom(percent, percent, 100, 100);
  if (percent == 100) preset_ = kPreset100;
}

void CPertView::ZoomInStep() { StepZoom(+1); }

void CPertView::ZoomOutStep() { StepZoom(-1); }

void CPertView::StepZoom(int direction) {
  // Within the preset table a step takes the next (previous) preset; beyond it, and from a
  // custom ratio, in is × 3/2 while 3 × zoom ≥ 4 (else 2 %), out is × 2/3 while 2 × zoom ≥ 3
  // (else 1 %).
  const bool inTable = direction > 0 ? preset_ >= kFirstPreset && preset_ < kLastPreset
                                     : preset_ > kFirstPreset && preset_ <= kLastPreset;
  if (inTable) {
    preset_ += direction;
    SetZoomPreset(preset_);
    return;
  }
  preset_ = kCustomRatio;
  const std::int64_t num = direction > 0 ? 3 : 2;
  const std::int64_t den = direction > 0 ? 2 : 3;
  const std::int64_t least = direction > 0 ? 4 : 3;
  const int fallback = direction > 0 ? 2 : 1;
  const std::int64_t zx = transform_.zoom_x;
  const std::int64_t zy = transform_.zoom_y;
  if (num * zx >= least && num * zy >= least)
    SetZoom(Sat(num * zx / den), Sat(num * zy / den), transform_.extent_x, transform_.extent_y);
  else
    SetZoom(fallback, fallback, transform_.extent_x, transform_.extent_y);
}

void CPertView::KeepPointAfterZoom(POINT client, POINT diagram) {
  const ViewTransform old = CurrentTransform();
  UpdateScrollSizes();
  ViewTransform now = transform_;
  now.scroll_x = old.scroll_x;
  now.scroll_y = old.scroll_y;
  const POINT p = now.DocToClient(diagram);
  const std::int64_t x = std::int64_t{p.x} + old.scroll_x - client.x;
  const std::int64_t y = std::int64_t{p.y} + old.scroll_y - client.y;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setValue(h->maximum() > 0 && x > 0 ? Sat(x) : 0);
  v->setValue(v->maximum() > 0 && y > 0 ? Sat(y) : 0);
  transform_ = CurrentTransform();
  viewport()->update();
}

void CPertView::ZoomStepAboutCentre(int direction) {
  const QRect r = viewport()->rect();
  const POINT centre{(r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2};
  const POINT diagram = CurrentTransform().ClientToDoc(centre);
  if (direction > 0)
    ZoomInStep();
  else
    ZoomOutStep();
  KeepPointAfterZoom(centre, diagram);
}

void CPertView::OnZoomRatio(int id) {
  if (PresetPercent(id) == 0) return;  // the custom ratio does nothing
  const QRect r = viewport()->rect();
  const POINT centre{(r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2};
  const POINT diagram = CurrentTransform().ClientToDoc(centre);
  SetZoomPreset(id);
  KeepPointAfterZoom(centre, diagram);
}

bool CPertView::IsZoomChecked(int id) const {
  const int percent = PresetPercent(id);
  return percent != 0 && transform_.extent_x == 100 && transform_.extent_y == 100 &&
         transform_.zoom_x == percent && transform_.zoom_y == percent;
}

void CPertView::OnZoomIn() {
  LogUsageEvent(QByteArrayLiteral("放大网络图"), QByteArray());
  ZoomStepAboutCentre(1);
}

void CPertView::OnZoomOut() {
  LogUsageEvent(QByteArrayLiteral("缩小网络图"), QByteArray());
  ZoomStepAboutCentre(-1);
}

void CPertView::OnUpdateZoomRatio(int id, CommandState& state) const {
  state.enabled = true;
  state.checked = IsZoomChecked(id);
}

QMenu* CPertView::CreateZoomMenu(QWidget* parent) {
  auto* menu = new QMenu(QStringLiteral("显示比例"), parent);
  for (int id = kFirstPreset; id <= kCustomRatio; ++id) {
    const QString text = id == kCustomRatio ? QStringLiteral("定制比例")
                                            : QStringLiteral("%1%").arg(PresetPercent(id));
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnZoomRatio(id); });
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    for (QAction* action : menu->actions())
      action->setChecked(IsZoomChecked(action->data().toInt()));
  });
  return menu;
}

void CPertView::FitToWindow() {
  if (!doc_ || doc_->tasks.size() <= 1) return;
  const SIZE extent = ScrollExtent();
  const QSize client = viewport()->size();
  if (extent.cx <= 0 || extent.cy <= 0) return;
  const int zx =
      std::max<std::int64_t>(1, std::int64_t{transform_.zoom_x} * client.width() / extent.cx);
  const int zy =
      std::max<std::int64_t>(1, std::int64_t{transform_.zoom_y} * client.height() / extent.cy);
  const int z = std::min(zx, zy);
  SetZoom(z, z, 100, 100);
  UpdateScrollSizes();
  viewport()->update();
}

// ---- coordinates ----

ViewTransform CPertView::CurrentTransform() const {
  ViewTransform t = transform_;
  t.scroll_x = horizontalScrollBar()->value();
  t.scroll_y = verticalScrollBar()->value();
  return t;
}

void CPertView::ClientToDoc(POINT& point) const { point = CurrentTransform().ClientToDoc(point); }

void CPertView::DocToClient(POINT& point) const { point = CurrentTransform().DocToClient(point); }

void CPertView::ClientRectToDoc(POINT& first, POINT& second) const {
  const ViewTransform t = CurrentTransform();
  first = t.ClientToDoc(first);
  second = t.ClientToDoc(second);
}

void CPertView::DocRectToClient(RECT& rect) const {
  rect = CurrentTransform().DocRectToClient(rect);
}

void CPertView::DocToClientRect(SIZE& size) const { size = transform_.DocSizeToClient(size); }

SIZE CPertView::GetDiagramDeviceSize(const CDC& dc) const {
  SIZE size = DiagramExtent();
  dc.LPtoDP(size);
  return size;
}

SIZE CPertView::DiagramExtent() const {
  return doc_ ? networkpaint::DiagramExtent(*doc_) : SIZE{0, 0};
}

SIZE CPertView::ScrollExtent() const { return transform_.DocSizeToClient(DiagramExtent()); }

void CPertView::UpdateScrollSizes() {
  const SIZE extent = ScrollExtent();
  const QSize client = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, std::max(0, extent.cx - client.width()));
  v->setRange(0, std::max(0, extent.cy - client.height()));
  // A page is a tenth and a line a hundredth of the extent, in whole hundredths.
  h->setPageStep(std::max(1, extent.cx / 100 * 10));
  v->setPageStep(std::max(1, extent.cy / 100 * 10));
  h->setSingleStep(std::max(1, extent.cx / 100));
  v->setSingleStep(std::max(1, extent.cy / 100));
  transform_ = CurrentTransform();
}

// ---- feedback ----

void CPertView::SetFeedbackRect(const RECT& r) {
  const QRect next = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).normalized();
  if (next == feedback_) return;
  // Only the old and the new outline are repainted.
  if (!feedback_.isNull()) viewport()->update(feedback_.adjusted(-1, -1, 1, 1));
  feedback_ = next;
  viewport()->update(feedback_.adjusted(-1, -1, 1, 1));
}

void CPertView::ClearFeedback() {
  if (feedback_.isNull()) return;
  viewport()->update(feedback_.adjusted(-1, -1, 1, 1));
  feedback_ = QRect();
}

// ---- IDocView ----

void CPertView::PreparePage() {
  if (doc_) networkpaint::PreparePage(*doc_, ScreenContext(RECT{}));
  UpdateScrollSizes();
}

void CPertView::OnUpdate(long) {
  // The next paint prepares what it reads afresh.
  prepared_.reset();
  PreparePage();
  viewport()->update();
}

QByteArray CPertView::PlanInputs() const {
  const CPertProp& p = *doc_->pert_prop;
  const QSize size = viewport()->size();
  const long long values[] = {static_cast<long long>(doc_->ChangeCount()),
                              doc_->layout_generation,
                              p.pert_mode,
                              p.is_show_src,
                              p.row_pitch,
                              p.layer_height1,
                              p.work_logfont.lfHeight,
                              doc_->detail_flag,
                              transform_.zoom_x,
                              transform_.zoom_y,
                              size.width(),
                              size.height()};
  return QByteArray(reinterpret_cast<const char*>(values), sizeof values);
}

QByteArray CPertView::PaintInputs() const {
  QByteArray inputs = PlanInputs();
  const POINT scroll = CurrentTransform().ClientToDoc(POINT{0, 0});
  const long long values[] = {scroll.x, scroll.y};
  inputs.append(reinterpret_cast<const char*>(values), sizeof values);
  inputs.append(PageBytes());
  return inputs;
}

QByteArray CPertView::PageBytes() const {
  return QByteArray(reinterpret_cast<const char*>(&doc_->page), sizeof(PageGeometry));
}

RECT CPertView::ClipOf(const QRect& exposed) const {
  // The exposed pixels and the pixel around them, in diagram units.
  const RECT c = transform_.ClientRectToDoc(
      RECT{exposed.left() - 1, exposed.top() - 1, exposed.right() + 2, exposed.bottom() + 2});
  return RECT{std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
              std::max(c.top, c.bottom)};
}

void CPertView::PreparePaint() {
  if (!doc_ || !doc_->pert_prop) return;
  if (prepared_ && *prepared_ == PaintInputs()) return;
  FormForPass form(*doc_);
  const IDiagramRenderer& renderer = *render::RendererOf(*doc_);
  const DrawContext page = ScreenContext(RECT{});
  if (prepared_ && prepared_plan_ == PlanInputs() && prepared_page_ == PageBytes()) {
    // Only the scroll position moved since the last preparation, and nothing else laid the page
    // out since: the frozen bands (the ruler and the region column) follow it. The rest of the
    // page, the rows and the extent do not depend on it; the bar form's page not at all.
    if (renderer.PageFollowsScroll()) doc_->ComputePageLayout(page);
  } else {
    doc_->detail_flag = transform_.zoom_x > 50 && transform_.zoom_y > 50 ? 1 : 0;
    CDC screen;  // texts measured as the screen shows them
    passprep::PreparePass(*doc_, &screen, page);
    UpdateScrollSizes();
    // The scroll sizes may move the scroll position, which the frozen bands follow. The bar
    // form's page does not follow it: it is prepared again only when the position moved.
    const DrawContext scrolled = ScreenContext(RECT{});
    if (renderer.PageFollowsScroll() || scrolled.scroll_origin.x != page.scroll_origin.x ||
        scrolled.scroll_origin.y != page.scroll_origin.y)
      passprep::PreparePass(*doc_, &screen, scrolled);
  }
  // The network pass places the works, groups and regions it meets as it draws them (and the
  // bands find them placed): they are placed over the client area as that pass would place them,
  // so that the paints of the area find every place where they would put it. The works are
  // those the drawing's index finds in the area. The forms the bands do not draw are placed by
  // their pass over the client area drawn into no pixel.
  {
    QImage none(1, 1, QImage::Format_RGB32);
    QPainter painter(&none);
    painter.setClipRect(QRect(0, 0, 0, 0));
    painter.setTransform(transform_.ToQTransform());
    CDC dc(&painter);
    const DrawContext client = ScreenContext(ClipOf(viewport()->rect()));
    if (!renderer.SettlePlaces(*doc_, &dc, client)) networkpaint::DrawPlan(*doc_, dc, client);
  }
  prepared_ = PaintInputs();
  prepared_plan_ = PlanInputs();
  prepared_page_ = PageBytes();
}

void CPertView::PostUpdate() {
  if (update_posted_) return;
  update_posted_ = true;
  QTimer::singleShot(0, this, [this] {
    update_posted_ = false;
    viewport()->update();
  });
}

void CPertView::ClearSelection() {
  selection_.clear();
  viewport()->update();
}

void CPertView::RemoveFromSelection(CPertWork* work) {
  selection_.erase(std::remove(selection_.begin(), selection_.end(), work), selection_.end());
  tool_state_.ForgetWork(work);
}

// ---- painting ----

DrawContext CPertView::ScreenContext(const RECT& clip) const {
  DrawContext ctx;
  ctx.clip = clip;
  ctx.zoom_x = transform_.zoom_x;
  ctx.zoom_y = transform_.zoom_y;
  ctx.has_scroll_origin = true;
  ctx.scroll_origin = CurrentTransform().ClientToDoc(POINT{0, 0});
  return ctx;
}

DrawContext::DragTips CPertView::ScreenDragTips() const {
  DrawContext::DragTips tips;
  const ToolState& state = tool_state_;
  tips.drag_point = state.drag_point;
  tips.time_drag = state.time_drag;
  tips.time_drag_work = state.time_drag_work;
  tips.split_hover = state.split_hover;
  tips.group_node_drag = state.group_node_drag;
  tips.selected_group = GetSelectedGroup();
  RECT client{};
  if (GetClientRect(client)) {
    POINT first{client.left, client.top};
    POINT second{client.right, client.bottom};
    ClientToDoc(first);
    ClientToDoc(second);
    tips.has_client = true;
    tips.client = RECT{std::min(first.x, second.x), std::min(first.y, second.y),
                       std::max(first.x, second.x), std::max(first.y, second.y)};
  }
  // The day under the drag point as the tools map it: through the client area.
  POINT at = state.drag_point;
  DocToClient(at);
  if (doc_) doc_->ClientXToDay(const_cast<CPertView*>(this), tips.day, at.x, at.y);
  return tips;
}

void CPertView::PaintClient(QPainter& painter, const QRect& exposed) {
  if (!doc_ || !doc_->pert_prop) return;
  CPertProp& prop = *doc_->pert_prop;
  FormForPass form(*doc_);
  PreparePaint();
  const ViewTransform t = transform_;
  const QRect client = viewport()->rect();
  visible_ =
      t.ClientRectToDoc(RECT{client.left(), client.top(), client.right() + 1, client.bottom() + 1});
  const RECT clip = ClipOf(exposed);
  // The page is laid out for the view's scroll position, which the frozen bands follow.
  DrawContext ctx = ScreenContext(clip);
  ctx.tips = ScreenDragTips();

  const bool banded =
      PaintBarChartInBands(painter, exposed, ctx) || PaintPlanInBands(painter, exposed, ctx);
  if (!banded) last_bands_ = 1;
  painter.save();
  painter.setClipRect(exposed);
  if (!banded) FillWholeBackground(painter, exposed);
  painter.setTransform(t.ToQTransform());
  CDC dc(&painter);
  if (!banded) {
    if (prop.is_show_splitline) networkpaint::DrawPageDividers(*doc_, dc, visible_);
    networkpaint::DrawPlan(*doc_, dc, ctx);
  }
  if (FormOf(prop.pert_mode) != DiagramForm::kBar)
    for (CPertWork* work : selection_)
      if (work) work->DrawSelectionFrame(&dc);
  painter.resetTransform();
  if (!feedback_.isNull()) {
    // Inverted dots, seen on any background colour.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(feedback_.adjusted(0, 0, -1, -1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  PaintToolFeedback(painter);
  PaintOverlays(dc, exposed);
  painter.restore();
}

namespace {

// The background of a band: its pixels set straight where the painter paints whole pixels into
// an image (as fillRect sets them), a large band's rows streamed to memory.
void FillBackground(QPainter& painter, const QRect& rect, const QColor& colour) {
  const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
  if (target && colour.alpha() == 255)
    gdi::FillOpaque(*target, rect, colour.rgba(), true);
  else
    painter.fillRect(rect, colour);
}

}  // namespace

// A large image (a diagram at another zoom than 100 %, painted whole, or a whole window of a form
// the bands do not draw, as every step of a bar drag repaints it) is filled in stripes by the band
// threads: setting its pixels (and the system's first touch of its memory) costs as much as a
// good part of the diagram's drawing. The pixels are those fillRect sets.
struct CPertView::BackgroundStripes {
  std::optional<gdi::DeviceTarget> target;
  QRect area;
  QRgb colour = 0;
  int count = 0;  // none: the area is filled whole on the calling thread
  static constexpr int kRows = 128;
  // Fills stripe k, on any thread.
  void Fill(int k) const {
    const int top = area.top() + k * kRows;
    gdi::FillOpaque(*target,
                    QRect(area.left(), top, area.width(), std::min(kRows, area.bottom() + 1 - top)),
                    colour, true);
  }
};

CPertView::BackgroundStripes CPertView::StripesOf(QPainter& painter, const QRect& exposed) const {
  constexpr long long kStripedPixels = 1'000'000;
  BackgroundStripes stripes;
  const QColor colour = networkpaint::BackgroundColor(*doc_);
  if (colour.alpha() != 255 || band_rules_.Threads() < 2 ||
      static_cast<long long>(exposed.width()) * exposed.height() < kStripedPixels)
    return stripes;
  stripes.target = gdi::DeviceTargetOf(painter);
  if (!stripes.target) return stripes;
  if (painter.device() && painter.device()->devType() == QInternal::Image)
    bandpaint::AdviseLargePages(*static_cast<const QImage*>(painter.device()));
  stripes.area = exposed;
  stripes.colour = colour.rgba();
  stripes.count = (exposed.height() + BackgroundStripes::kRows - 1) / BackgroundStripes::kRows;
  return stripes;
}

void CPertView::FillWholeBackground(QPainter& painter, const QRect& exposed) {
  const BackgroundStripes stripes = StripesOf(painter, exposed);
  if (stripes.count == 0) {
    FillBackground(painter, exposed, networkpaint::BackgroundColor(*doc_));
    return;
  }
  // The threads share the stripes: all wait for the last stripe before they draw.
  BandThreads().Run(
      stripes.count, band_rules_.Threads(), [&](int k) { stripes.Fill(k); },
      bandpaint::BandWorkers::Share::kIdleThreadsHelp);
}

namespace {

// Sets up on the calling thread what the first paint of a plan sets up for the plan's texts in
// the font and colour over the ground (gdi::WarmFont), and for the characters of its texts: the
// faces the font falls back to for them, their glyphs and how the colour blends over the faces.
// Left off once the band threads paint: what a paint needs it sets up itself, and a band waits
// for the text being set up only.
void WarmPlanFont(const planlooks::TextLook& plan, const QColor& ground,
                  const bandpaint::BandWorkers& workers) {
  if (!QGuiApplication::instance() || workers.Painting()) return;
  const QFont font = QFontFromLogFont(plan.font);
  const QColor colour = QColorFromRef(plan.colour);
  gdi::WarmFont(font, colour, ground);
  if (plan.characters.isEmpty() || workers.Painting()) return;
  constexpr qsizetype kLine = 16;  // characters set on one line
  const QFontMetricsF metrics(font);
  const int height = static_cast<int>(std::ceil(metrics.height())) + 2;
  const int width = static_cast<int>(std::ceil(metrics.maxWidth() * (kLine + 1))) + 4;
  if (height <= 2 || height > 512 || width > 16384) return;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(ground);
  QPainter painter(&image);
  const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
  for (qsizetype at = 0; at < plan.characters.size() && !workers.Painting(); at += kLine)
    gdi::DrawTextInRect(painter, font, colour, QRectF(1, 1, width - 2, height - 2),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        plan.characters.mid(at, kLine), target ? &*target : nullptr);
}

}  // namespace

void CPertView::WarmForPlan(const CPertDoc& doc) {
  bandpaint::BandWorkers* workers = bandpaint::ProgramWorkers();
  if (!workers) return;
  const QColor ground = networkpaint::BackgroundColor(doc);
  std::vector<std::function<void()>> steps;
  for (planlooks::TextLook& font : planlooks::TextLooks(doc))
    steps.push_back(
        [font = std::move(font), ground, workers] { WarmPlanFont(font, ground, *workers); });
  workers->Warm(bandpaint::BandRules().Threads(), std::move(steps));
}

void CPertView::WarmProgramBandThreads() {
  bandpaint::BandWorkers* workers = bandpaint::ProgramWorkers();
  if (!workers) return;
  // A plan read from its file has the threads set up its own fonts while it is laid out.
  planlooks::SetReadHook(&CPertView::WarmForPlan);
  CPertProp defaults;
  defaults.SetDefaults();
  const auto colour = [&](int kind) { return QColorFromRef(defaults.s_colorset.colors[kind]); };
  const QColor ground = colour(CPertColorSet::kBackground);
  const QColor names = colour(CPertColorSet::kWorkFont);
  const QColor numbers = colour(CPertColorSet::kNumFont);
  // The names' and numbers' fonts first: every work shows them.
  const std::pair<LOGFONTW, QColor> texts[] = {
      {defaults.work_logfont, names},
      {defaults.num_logfont, numbers},
      {defaults.work_logfont, numbers},
      {defaults.num_logfont, names},
      {defaults.title_logfont, colour(CPertColorSet::kTitleFont)}};
  std::vector<std::function<void()>> steps;
  for (size_t i = 0; i < std::size(texts); ++i) {
    if (std::find(texts, texts + i, texts[i]) != texts + i) continue;
    // Each thread makes its own font of the record: a font's engines are the thread's.
    steps.push_back([text = texts[i], ground] {
      gdi::WarmFont(QFontFromLogFont(text.first), text.second, ground);
    });
  }
  workers->Warm(bandpaint::BandRules().Threads(), std::move(steps));
}

bandpaint::BandWorkers& CPertView::BandThreads() {
  return bandpaint::ProgramWorkersOr(band_workers_);
}

namespace {

// From this many exposed pixels on, a banded paint fills the background before its bands.
constexpr long long kFilledFirst = 4'000'000;

}  // namespace

bool CPertView::PaintPlanInBands(QPainter& painter, const QRect& exposed, const DrawContext& ctx) {
  const std::vector<QRect> bands = bandpaint::BandsOf(painter, exposed, band_rules_);
  if (bands.size() < 2) return false;
  const QTransform toClient = transform_.ToQTransform();
  if (!bandpaint::BandsHoldUnder(toClient)) return false;
  // Drawing on this thread over the whole page, through a context set up as the one-band pass's.
  const auto onWholePage = [&](const std::function<void(CDC&)>& draw) {
    bandpaint::DrawOnWholePage(painter, exposed, toClient, draw);
  };
  bandpaint::BandWorkers& workers = BandThreads();
  const bandpaint::BandWorkers::PaintInProgress painting(workers);
  // A large area's background is filled first, in stripes of even height over the band threads
  // (FillWholeBackground), with the pixels each band would fill: the system clears every page of
  // an image's memory at its first touch, which costs as much per row as the rows' drawing, and
  // the bands are balanced by what they draw, not by how many rows they hold.
  const bool filled = static_cast<long long>(exposed.width()) * exposed.height() >= kFilledFirst;
  const BackgroundStripes stripes = filled ? StripesOf(painter, exposed) : BackgroundStripes{};
  bool striped = false;
  // What the pass settles on its way is settled here, before the bands start, and the stripes
  // of the background filled meanwhile: the threads take up the pass's parts and the stripes
  // together, sharing them, as they keep nothing of either, and wait once for all of them.
  std::shared_ptr<SharedPass> pass;
  onWholePage([&](CDC& whole) {
    const int threads = band_rules_.Threads();
    // The pass's parts, and the stripes with the first of its jobs.
    const auto spread = [&](int count, const std::function<void(int)>& job) {
      const int more = striped ? 0 : stripes.count;
      striped = true;
      const auto partOrStripe = [&](int k) {
        if (k < count)
          job(k);
        else
          stripes.Fill(k - count);
      };
      workers.Run(count + more, threads, partOrStripe,
                  bandpaint::BandWorkers::Share::kIdleThreadsHelp);
    };
    pass = doc_->PrepareSharedPass(&whole, ctx, static_cast<int>(bands.size()), spread);
  });
  if (!pass) return false;
  if (filled && (!striped || stripes.count == 0)) FillWholeBackground(painter, exposed);
  // The works' texts make most of the cost, the rest is spread over the rows: the bands' edges
  // where each holds about as much of that, as corrected by what the bands cost before.
  std::vector<int> load = doc_->SharedPassLoad(*pass);
  for (int& y : load) y = transform_.DocToClient(POINT{0, y}).y;
  const std::vector<QRect> balanced = band_balance_.Bands(bands, load, band_rules_.align);
  const QColor background = networkpaint::BackgroundColor(*doc_);
  const bool dividers = doc_->pert_prop->is_show_splitline;
  // The bands found a 32-bit image under the painter (BandsOf).
  bandpaint::AdviseLargePages(*static_cast<const QImage*>(painter.device()));
  // The rows of the part `rows` of the exposed area with the given layers
  // (DrawContext::SharedLayers), into `p`, clipped already, as band k.
  const auto drawRows = [&](QPainter& p, const QRect& rows, int k, int layers) {
    const bool beneath = layers & DrawContext::kBeneathNotes;
    if (beneath && !filled) FillBackground(p, exposed, background);
    p.setTransform(toClient);
    CDC dc(&p);
    if (dividers && beneath) networkpaint::DrawPageDividers(*doc_, dc, visible_);
    doc_->DrawSharedBand(&dc, networkpaint::SharedBandClip(transform_, exposed, rows), *pass, k,
                         layers);
  };
  // Band k of `edges` with the given layers, on every band's thread.
  const auto paintBands = [&](const std::vector<QRect>& edges, int layers) {
    workers.Run(static_cast<int>(edges.size()), band_rules_.Threads(), [&](int k) {
      const double started = bandpaint::ThreadSeconds();
      const QRect& rows = edges[static_cast<size_t>(k)];
      bandpaint::BandPainter band(painter, rows);
      band.painter().setClipRect(exposed, Qt::IntersectClip);
      drawRows(band.painter(), rows, k, layers);
      if (&edges == &balanced) band_balance_.Measured(k, bandpaint::ThreadSeconds() - started);
    });
  };
  networkpaint::PaintSharedLayers(*doc_, *pass, bands, balanced, paintBands, onWholePage);
  last_bands_ = static_cast<int>(bands.size());
  return true;
}

void CPertView::PaintOverlays(CDC& dc, const QRect& exposed) {
  // In client pixels: the project-end box in the window's top-right corner, and the card of
  // the work under the mouse while no key is held, no button is down and the status date lies
  // after the project start.
  const CPertProp& prop = *doc_->pert_prop;
  const QRect client = viewport()->rect();
  // The boxes stand in the window's top-right corner.
  if (prop.date_gap && exposed.right() >= client.right() - kCornerBoxesReach)
    doc_->DrawProjectEndBox(
        &dc, RECT{client.left(), client.top(), client.right() + 1, client.bottom() + 1});
  const bool keys =
      QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  const bool pressed = QGuiApplication::mouseButtons() & Qt::LeftButton;
  if (prop.show_diff && !keys && !pressed && doc_->MinutesFromTime(doc_->current_time) > 0) {
    const int hover = tool_state_.hover_work;
    POINT anchor = doc_->WorkInfoCardAnchor(hover);
    DocToClient(anchor);
    doc_->DrawWorkInfoCard(&dc, hover, anchor);
  }
}

std::vector<QRect> CPertView::PaintParts(const QRegion& region) const {
  QRect whole = region.boundingRect();
  if (!doc_ || !doc_->pert_prop || FormOf(doc_->pert_prop->pert_mode) != DiagramForm::kBar)
    return {whole};
  // A part that covers most of the window is painted as the whole window, over the clip the
  // paint's preparation settled the chart for (the time ruler keeps the figure it built there);
  // the pixels outside the region stay as they are.
  const QRect client = viewport()->rect();
  const auto areaOf = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
  if (areaOf(whole & client) * 4 >= areaOf(client) * 3) whole = client;
  if (region.rectCount() < 2) return {whole};
  // The rows of a drag step lie apart: the rectangles that overlap or nearly touch down the
  // window are painted together, each such band alone, unless the bands cover most of the window
  // anyway (every paint has its share that does not depend on its size).
  constexpr int kGap = 24;
  std::vector<QRect> rects(region.begin(), region.end());
  std::sort(rects.begin(), rects.end(),
            [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
  std::vector<QRect> bands;
  for (const QRect& r : rects) {
    if (!bands.empty() && r.top() <= bands.back().bottom() + kGap)
      bands.back() |= r;
    else
      bands.push_back(r);
  }
  long long area = 0;
  for (const QRect& r : bands) area += static_cast<long long>(r.width()) * r.height();
  if (bands.size() > 6 || area * 4 > static_cast<long long>(whole.width()) * whole.height() * 3)
    return {whole};
  return bands;
}

void CPertView::paintEvent(QPaintEvent* event) {
  QElapsedTimer first;
  if (!painted_) first.start();
  QPainter painter(viewport());
  last_paint_pixels_ = 0;
  for (const QRect& part : PaintParts(event->region())) {
    if (!PaintThroughWindowImage(painter, part)) PaintClient(painter, part);
    last_paint_pixels_ += static_cast<long long>(part.width()) * part.height();
  }
  if (fit_view_) fit_view_->RefreshFrame();
  latency_.Painted();
  if (!painted_) {
    painted_ = true;
    latency_.Note("first paint of the view in", first.nsecsElapsed());
  }
  PrepareUndoStorageLater();
}

void CPertView::PrepareUndoStorageLater() {
  // A bar drag that took its undo step (at its first change) takes no other before its
  // release, whose paint prepares the storage then: between two steps of the drag it would only
  // hold the next step back.
  if (undo_storage_posted_ || !doc_ || BarDragTookItsUndoStep()) return;
  if (!undo_.NeedsStorage()) {
    PrepareUndoSnapshotLater();
    return;
  }
  undo_storage_posted_ = true;
  // Once the plan is shown, and again after the paint that shows an edit, while the planner
  // looks at it: the next edit then copies the plan in place instead of onto new memory, which
  // on a large plan costs several times the rest of the edit (CUndoStack::PrepareNextStorage).
  // The storage holds nothing of the plan: for a large plan another thread makes it, so that
  // the memory it waits for does not hold up the next input; the view takes it when it comes
  // (an edit made before that copies onto new memory once more, as without it).
  if (doc_->tasks.size() > kUndoStorageOffThreadWorks) {
    CPlanContext* const doc = doc_;
    const size_t works = doc_->tasks.size();
    const size_t nodes = doc_->dots.size();
    const std::weak_ptr<int> alive = alive_;
    QThreadPool::globalInstance()->start([this, alive, doc, works, nodes] {
      QElapsedTimer clock;
      clock.start();
      // Held through a shared pointer: the calls that carry it are copied.
      const auto storage =
          std::make_shared<std::unique_ptr<CPertUndo>>(MakeUndoStorage(doc, works, nodes));
      const qint64 made = clock.nsecsElapsed();
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [this, alive, storage, made] {
            // The view may have gone while the storage was made.
            if (alive.expired()) return;
            undo_storage_posted_ = false;
            QElapsedTimer taken;
            taken.start();
            auto left = std::make_shared<std::unique_ptr<CPertUndo>>(
                undo_.OfferStorage(std::move(*storage)));
            if (*left) {
              // Not needed any more: it goes on another thread as well.
              QThreadPool::globalInstance()->start([left] { left->reset(); });
              return;
            }
            latency_.Note("undo storage made off the main thread in", made);
            latency_.Note("undo storage taken in", taken.nsecsElapsed());
            // The plan is copied at once: this call comes between two inputs already.
            CopyPlanForUndoNow();
          },
          Qt::QueuedConnection);
    });
    return;
  }
  QTimer::singleShot(0, this, [this] {
    undo_storage_posted_ = false;
    if (!doc_ || BarDragTookItsUndoStep()) return;
    QElapsedTimer clock;
    clock.start();
    if (undo_.PrepareNextStorage(*doc_))
      latency_.Note("undo storage prepared in", clock.nsecsElapsed());
    PrepareUndoSnapshotLater();
  });
}

void CPertView::PrepareUndoSnapshotLater() {
  if (undo_snapshot_posted_ || !doc_ || undo_.HasSnapshotOf(*doc_)) return;
  undo_snapshot_posted_ = true;
  // Once the events waiting now are handled: a press already on its way comes first, and its
  // edit copies the plan at its push as without the copy made here.
  QTimer::singleShot(0, this, [this] {
    undo_snapshot_posted_ = false;
    CopyPlanForUndoNow();
  });
}

void CPertView::CopyPlanForUndoNow() {
  // Not in the middle of a gesture: a drag's next step would wait for the copy, and its
  // release copies at its push anyway.
  if (!doc_ || BarDragTookItsUndoStep() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
  QElapsedTimer clock;
  clock.start();
  if (undo_.PrepareSnapshot(*doc_))
    latency_.Note("undo snapshot copied ahead in", clock.nsecsElapsed());
}

bool CPertView::PaintThroughWindowImage(QPainter& painter, const QRect& exposed) {
  const QRect area = exposed & viewport()->rect();
  // Only where the pass may be cut into bands at the view's zoom (PaintPlanInBands): the
  // window's own painter, with the window system's clip of the exposed part, paints whole.
  if (!bandpaint::BandsHoldUnder(transform_.ToQTransform()) ||
      viewport()->devicePixelRatioF() != 1 || !band_rules_.Banded(area.size()))
    return false;
  if (window_image_.size() != viewport()->size())
    window_image_ = QImage(viewport()->size(), QImage::Format_RGB32);
  {
    QPainter own(&window_image_);
    bandpaint::TakeStateOf(own, painter);
    PaintClient(own, area);
  }
  painter.drawImage(area.topLeft(), window_image_, area);
  return true;
}

void CPertView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollSizes();
}

void CPertView::scrollContentsBy(int, int) {
  transform_ = CurrentTransform();
  viewport()->update();
  latency_.Handled();
}

// ---- mouse and keys ----

void CPertView::wheelEvent(QWheelEvent* event) {
  latency_.Input("wheel");
  WheelZoom(event);
  latency_.Handled();
}

void CPertView::WheelZoom(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {  // a sideways turn zooms nothing
    event->ignore();
    return;
  }
  // A reversal of direction starts counting afresh; one step per 120 units.
  if ((wheel_rest_ > 0) != (delta > 0)) wheel_rest_ = 0;
  wheel_rest_ += delta;
  const int steps = wheel_rest_ / 120;
  wheel_rest_ %= 120;
  if (steps == 0) {
    event->accept();
    return;
  }
  const QPoint at = event->position().toPoint();
  const POINT client{at.x(), at.y()};
  const POINT diagram = CurrentTransform().ClientToDoc(client);
  for (int i = 0; i < std::abs(steps); ++i) {
    if (steps > 0)
      ZoomInStep();
    else
      ZoomOutStep();
  }
  KeepPointAfterZoom(client, diagram);
  event->accept();
}

QMouseEvent* CPertView::MouseEventOf(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return static_cast<QMouseEvent*>(event);
    default:
      return nullptr;
  }
}

bool CPertView::viewportEvent(QEvent* event) {
  if (QMouseEvent* mouse = MouseEventOf(event)) {
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (release) latency_.Input("release");
    // A move is timed on its own: it leads to a repaint only now and then, but comes often.
    const bool move = event->type() == QEvent::MouseMove && CInputLatency::EnabledByEnvironment();
    QElapsedTimer moveClock;
    if (move) moveClock.start();
    const bool handled = PanWithMiddleButton(mouse) || RouteToBars(mouse) || RouteToTool(mouse);
    if (release) latency_.Handled();
    if (move) latency_.Note("mouse move handled in", moveClock.nsecsElapsed());
    if (handled) return true;
  }
  if (event->type() == QEvent::ContextMenu) {
    const auto* menu = static_cast<QContextMenuEvent*>(event);
    if (OnContextMenu(POINT{menu->pos().x(), menu->pos().y()}, menu->globalPos())) return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// The press takes hold, a move drags the scroll bars by the pointer's travel, the release lets go.
bool CPertView::PanWithMiddleButton(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() != Qt::MiddleButton) return false;
      panning_ = true;
      pan_anchor_ = at;
      viewport()->setCursor(Qt::ClosedHandCursor);
      break;
    case QEvent::MouseMove: {
      if (!panning_ || !(event->buttons() & Qt::MiddleButton)) return false;
      QScrollBar* h = horizontalScrollBar();
      QScrollBar* v = verticalScrollBar();
      h->setValue(h->value() + pan_anchor_.x() - at.x());
      v->setValue(v->value() + pan_anchor_.y() - at.y());
      pan_anchor_ = at;
      viewport()->update();
      break;
    }
    case QEvent::MouseButtonRelease:
      if (event->button() != Qt::MiddleButton || !panning_) return false;
      panning_ = false;
      viewport()->unsetCursor();
      break;
    default:
      return false;
  }
  event->accept();
  return true;
}

void CPertView::keyPressEvent(QKeyEvent* event) {
  if (HandleKeyDown(event->key())) return;
  const QString text = event->text();
  // A printable character without Ctrl or Alt is the view's; the rest scroll the area.
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (text.size() == 1 && text.front().isPrint() && !command && HandleChar(text.front())) return;
  QAbstractScrollArea::keyPressEvent(event);
}

bool CPertView::HandleChar(QChar c) {
  if (tool_state_.link_mode != LinkMode::kNone || tool_state_.button_down != 0) return true;
  switch (c.unicode()) {
    case '+':
    case '=':
      ZoomStepAboutCentre(1);
      break;
    case '-':
    case '_':
      ZoomStepAboutCentre(-1);
      break;
    case ',':
    case '<':
      if (doc_) doc_->OnCompressHorizontally();
      break;
    case '.':
    case '>':
      if (doc_) doc_->OnStretchHorizontally();
      break;
    default:
      break;
  }
  return true;
}
