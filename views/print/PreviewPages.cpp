/*
 * Shows the preview's pages as white sheets with shadows, stacked down a grey scroll area.
 * updatePreview takes the sheet geometry (paper and printable rectangles, printer dpi, page count)
 * from the sheet source and empties the picture cache. Pictures arrive lazily: paintEvent draws
 * the sheets, notes which visible pages lack a picture and queues DrawMissing. DrawMissing asks
 * the picture source for all of them in one call, caches them by page and evicts those far from
 * view. Zoom is screen pixels per printer pixel relative to real size, and fit mode recomputes it
 * on every scroll-bar update.
 */
#include "views/print/PreviewPages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace printing {
namespace {

constexpr int kGap = 12;        // grey around and between the sheets
constexpr int kShadow = 3;      // the sheet's shadow, right and below
constexpr int kKeptPages = 24;  // pictures kept beyond those in view, the nearest first
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 16;

}  // namespace

CPreviewPages::CPreviewPages(SheetSource sheet, PictureSource pictures, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_sheetSource(std::move(sheet)),
      m_pictureSource(std::move(pictures)) {
  setObjectName(QStringLiteral("PreviewPages"));
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  updatePreview();
}

double CPreviewPages::ScreenScale() const {
  // With zoom 1, a 96-dpi screen and a 600-dpi printer this gives 0.16, so the sheet shows at its
  // paper size.
  return m_zoom * logicalDpiY() / std::max(1, m_sheet.dpi);
}

// On a screen with pixel ratio 2 that becomes 0.32, so pictures stay sharp on dense screens.
double CPreviewPages::PictureScale() const { return ScreenScale() * devicePixelRatioF(); }

QSize CPreviewPages::SheetSize() const {
  const double s = ScreenScale();
  return QSize(std::max(1, static_cast<int>(std::lround(m_sheet.paper.width() * s))),
               std::max(1, static_cast<int>(std::lround(m_sheet.paper.height() * s))));
}

QRect CPreviewPages::SheetRect(int page) const {
  const QSize size = SheetSize();
  const int contentWidth = size.width() + 2 * kGap;
  // The sheet is centred while it fits the width with its gaps; otherwise it scrolls with one gap
  // at its left.
  const int left = std::max(kGap, (viewport()->width() - size.width()) / 2);
  const int x = contentWidth > viewport()->width() ? kGap - horizontalScrollBar()->value() : left;
  // Page n's top is kGap + (n−1)(height + kGap) in content coordinates; 64-bit arithmetic keeps
  // long jobs at high zoom from overflowing.
  const long long y = kGap + static_cast<long long>(page - 1) * (size.height() + kGap) -
                      verticalScrollBar()->value();
  return QRect(x, static_cast<int>(y), size.width(), size.height());
}

void CPreviewPages::UpdateScrollBars() {
  // For a 5000×7000 paper at 600 dpi on a 96-dpi screen, w = 800 and h = 1120; a 824×584 view
  // gives min(800/800, 560/1120) = 0.5.
  if (m_fit) {
    // The whole sheet with its grey fits the view.
    const double perZoom = logicalDpiY() / static_cast<double>(std::max(1, m_sheet.dpi));
    const double w = std::max(1.0, m_sheet.paper.width() * perZoom);
    const double h = std::max(1.0, m_sheet.paper.height() * perZoom);
    m_zoom = std::clamp(
        std::min((viewport()->width() - 2.0 * kGap) / w, (viewport()->height() - 2.0 * kGap) / h),
        kMinZoom, kMaxZoom);
  }
  const QSize size = SheetSize();
  const long long height = kGap + static_cast<long long>(m_sheet.pages) * (size.height() + kGap);
  const int vmax = static_cast<int>(
      std::clamp<long long>(height - viewport()->height(), 0, std::numeric_limits<int>::max()));
  verticalScrollBar()->setRange(0, vmax);
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(std::max(1, size.height() / 20));
  horizontalScrollBar()->setRange(0, std::max(0, size.width() + 2 * kGap - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(std::max(1, size.width() / 20));
}

int CPreviewPages::currentPage() const {
  if (m_sheet.pages <= 0) return 0;
  // The page whose sheet holds the middle of the view: with pitch 500, a view 600 high and the bar
  // at 700, the middle is 1000 and (1000 − 6)/500 + 1 = 2.
  const long long middle = verticalScrollBar()->value() + viewport()->height() / 2;
  const long long pitch = SheetSize().height() + kGap;
  return static_cast<int>(std::clamp<long long>((middle - kGap / 2) / pitch + 1, 1, m_sheet.pages));
}

void CPreviewPages::setCurrentPage(int page) {
  if (m_sheet.pages <= 0) return;
  page = std::clamp(page, 1, m_sheet.pages);
  const long long pitch = SheetSize().height() + kGap;
  // Capped at the bar's maximum, so the last pages stop where the content ends.
  verticalScrollBar()->setValue(static_cast<int>(std::min<long long>(
      static_cast<long long>(page - 1) * pitch, verticalScrollBar()->maximum())));
  viewport()->update();
}

void CPreviewPages::setZoomFactor(double zoom) {
  // The page in view is taken before the zoom changes the pitch, then scrolled back to.
  const int page = currentPage();
  // Any explicit zoom leaves fit mode.
  m_fit = false;
  m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  UpdateScrollBars();
  setCurrentPage(page);
  emit previewChanged();
}

void CPreviewPages::zoomIn(double factor) { setZoomFactor(m_zoom * factor); }

void CPreviewPages::zoomOut(double factor) { setZoomFactor(m_zoom / factor); }

void CPreviewPages::fitInView() {
  m_fit = true;
  UpdateScrollBars();
  viewport()->update();
  emit previewChanged();
}

void CPreviewPages::updatePreview() {
  m_sheet = m_sheetSource ? m_sheetSource() : PreviewSheet{};
  m_sheet.pages = std::max(0, m_sheet.pages);
  m_pictures.clear();
  m_drawn = 0;
  UpdateScrollBars();
  viewport()->update();
  emit previewChanged();
}

QImage CPreviewPages::Picture(int page) const {
  const auto found = m_pictures.find(page);
  // A picture drawn at another scale counts as missing, so a zoomed view never shows stretched
  // pictures.
  if (found == m_pictures.end() || m_pictureScale != PictureScale()) return QImage();
  return found->second;
}

std::vector<int> CPreviewPages::VisiblePages() const {
  std::vector<int> pages;
  if (m_sheet.pages <= 0) return pages;
  const long long pitch = SheetSize().height() + kGap;
  const long long top = verticalScrollBar()->value();
  const long long bottom = top + viewport()->height();
  const int first =
      static_cast<int>(std::clamp<long long>((top - kGap) / pitch + 1, 1, m_sheet.pages));
  for (int page = first; page <= m_sheet.pages; ++page) {
    const long long sheetTop = kGap + (page - 1) * pitch;
    if (sheetTop >= bottom) break;
    // sheetTop + pitch − kGap is the sheet's bottom; a sheet counts when any of it lies between
    // top and bottom.
    if (sheetTop + pitch - kGap > top) pages.push_back(page);
  }
  return pages;
}

void CPreviewPages::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Dark));
  bool missing = false;
  for (const int page : VisiblePages()) {
    const QRect sheet = SheetRect(page);
    // The white sheet covers the black one except a kShadow strip right and below.
    painter.fillRect(sheet.translated(kShadow, kShadow), Qt::black);
    painter.fillRect(sheet, Qt::white);
    const QImage picture = Picture(page);
    if (picture.isNull()) {
      missing = true;
      continue;
    }
    // The printed page on its sheet, where the printer lays it.
    const double s = ScreenScale();
    // The picture covers only the printable area, scaled from printer pixels, so the margins stay
    // white.
    const QRectF onSheet(sheet.left() + m_sheet.printable.left() * s,
                         sheet.top() + m_sheet.printable.top() * s, m_sheet.printable.width() * s,
                         m_sheet.printable.height() * s);
    painter.save();
    painter.setClipRect(sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(onSheet, picture);
    painter.restore();
  }
  // The flag allows one queued draw per batch, however many paints come first.
  if (missing && !m_drawQueued) {
    // Drawn after this paint, so that the sheets show at once and the view answers between
    // the batches.
    m_drawQueued = true;
    QTimer::singleShot(0, this, &CPreviewPages::DrawMissing);
  }
}

void CPreviewPages::DrawMissing() {
  // Cleared first, so a paint during the source's work can queue the next batch.
  m_drawQueued = false;
  const double scale = PictureScale();
  // A new scale drops every cached picture, since each was drawn for the old one.
  if (scale != m_pictureScale) {
    m_pictures.clear();
    m_pictureScale = scale;
  }
  // Visible pages are found again because the view may have moved since the paint.
  const std::vector<int> visible = VisiblePages();
  std::vector<int> wanted;
  for (const int page : visible)
    if (!m_pictures.count(page)) wanted.push_back(page);
  if (wanted.empty() || !m_pictureSource) return;
  std::vector<QImage> pictures = m_pictureSource(wanted, scale);
  // Pictures pair with wanted pages by position; surplus pictures are ignored and pages without
  // one stay missing.
  for (size_t i = 0; i < wanted.size() && i < pictures.size(); ++i) {
    m_pictures[wanted[i]] = std::move(pictures[i]);
    ++m_drawn;
  }
  Evict(visible);
  viewport()->update();
  emit previewChanged();
}

void CPreviewPages::Evict(const std::vector<int>& visible) {
  // The visible pages plus 24 stay, those nearest the middle visible page first; with pages 10–12
  // visible, the 27 pages nearest page 11 are kept.
  const size_t keep = visible.size() + kKeptPages;
  if (m_pictures.size() <= keep || visible.empty()) return;
  const int middle = visible[visible.size() / 2];
  std::vector<int> pages;
  for (const auto& [page, picture] : m_pictures) pages.push_back(page);
  std::sort(pages.begin(), pages.end(),
            [middle](int a, int b) { return std::abs(a - middle) < std::abs(b - middle); });
  for (size_t i = keep; i < pages.size(); ++i) m_pictures.erase(pages[i]);
}

void CPreviewPages::resizeEvent(QResizeEvent* event) {
  // The page at the top of the view stays there as the sheets grow or shrink with the view.
  const long long pitch = SheetSize().height() + kGap;
  // Taken with the old sheet size, before the resize changes the fit zoom and the pitch.
  const int top = static_cast<int>(verticalScrollBar()->value() / pitch) + 1;
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  if (m_fit && m_sheet.pages > 0) setCurrentPage(top);
}

// SheetRect reads the scroll bars directly, so scrolling only needs a repaint.
void CPreviewPages::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace printing
