// The pages of the print preview, one under the other on the view's grey, as sheets of paper
// with the printed page on them. The view knows how many pages there are and how large the
// paper is without drawing any of them; a page's picture is drawn when the page comes into
// view, a few pages at a time on the next turn of the event loop, and kept for a while. A plan
// of hundreds of pages so shows its first page at once, and the window answers while the
// planner pages through, rather than waiting for every page to be drawn first.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <map>
#include <vector>

namespace printing {

// What the view shows: the number of pages and one sheet's measures, in printer pixels.
struct PreviewSheet {
  int pages = 0;
  QSizeF paper;      // the whole sheet
  QRectF printable;  // the printed page on the sheet
  int dpi = 96;      // printer pixels per inch
};

class CPreviewPages : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // The sheet's measures and page count, asked again by updatePreview.
  using SheetSource = std::function<PreviewSheet()>;
  // Pictures of the pages (1-based) at a scale in picture pixels per printer pixel.
  using PictureSource =
      std::function<std::vector<QImage>(const std::vector<int>& pages, double scale)>;

  CPreviewPages(SheetSource sheet, PictureSource pictures, QWidget* parent = nullptr);

  int pageCount() const { return m_sheet.pages; }
  // The page at the middle of the view (1-based; 0 without pages).
  int currentPage() const;
  // Scrolls page `page` (clamped to the pages) to the top of the view.
  void setCurrentPage(int page);
  // The sheet's size on screen over its true size at the screen's resolution: 1 shows the paper
  // as large as it is.
  double zoomFactor() const { return m_zoom; }
  void setZoomFactor(double zoom);
  void zoomIn(double factor = 1.1);
  void zoomOut(double factor = 1.1);
  // The whole sheet fits in the view, and keeps fitting as the view is resized (the start).
  void fitInView();
  // Counts the pages again and forgets every picture: the plan, its scale or the paper changed.
  void updatePreview();

  // Picture pixels per printer pixel at the view's zoom.
  double PictureScale() const;
  // Where page `page` lies on the viewport (its whole sheet).
  QRect SheetRect(int page) const;
  // The picture of page `page` drawn for the current zoom; null when it is not drawn yet.
  QImage Picture(int page) const;
  // Pictures drawn since the last updatePreview.
  int PicturesDrawn() const { return m_drawn; }

 signals:
  // The page count, the zoom or the pictures shown changed.
  void previewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // Screen pixels per printer pixel.
  double ScreenScale() const;
  QSize SheetSize() const;
  void UpdateScrollBars();
  // The pages (1-based) whose sheets lie in the view.
  std::vector<int> VisiblePages() const;
  // Draws the pictures the pages in view lack.
  void DrawMissing();
  // Forgets the pictures of the pages farthest from those in view beyond a few.
  void Evict(const std::vector<int>& visible);

  SheetSource m_sheetSource;
  PictureSource m_pictureSource;
  PreviewSheet m_sheet;
  double m_zoom = 1;
  bool m_fit = true;
  bool m_drawQueued = false;
  double m_pictureScale = 0;         // of the pictures kept
  std::map<int, QImage> m_pictures;  // page -> picture
  int m_drawn = 0;
};

}  // namespace printing
