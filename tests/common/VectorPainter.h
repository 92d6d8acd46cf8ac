// A paint device whose engine calls itself a PDF writer and records what a painter asks it to
// draw: the calls a PDF would be written from, without writing one.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <vector>

namespace testsupport {

// A paint engine that counts lines, filled polygons and paths, keeps every rectangle and open
// polyline, and notes the brush style under each text item. Its counts grow across painters and
// are never reset.
class VectorRecorder : public QPaintEngine {
 public:
  // Claiming every feature lets QPainter hand each call straight to this engine rather than
  // emulating it.
  VectorRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  // Reporting a PDF engine makes painting code that checks the engine type take its PDF branch.
  Type type() const override { return QPaintEngine::Pdf; }
  void updateState(const QPaintEngineState& state) override {
    // Only brush changes are tracked, so that drawTextItem can record the style in force.
    if (state.state() & DirtyBrush) brush_ = state.brush().style();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawLines(const QLineF*, int count) override { lines += count; }
  void drawLines(const QLine*, int count) override { lines += count; }
  void drawRects(const QRectF* r, int count) override { rects.insert(rects.end(), r, r + count); }
  void drawRects(const QRect* r, int count) override { rects.insert(rects.end(), r, r + count); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    // Open polylines keep their points for checking, while closed polygons are only counted.
    if (mode == PolylineMode)
      polylines.emplace_back(points, points + count);
    else
      ++polygons;
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    // Integer points are widened and passed to the floating-point overload, so both kinds land in
    // the same records.
    std::vector<QPointF> real(points, points + count);
    drawPolygon(real.data(), count, mode);
  }
  void drawPath(const QPainterPath&) override { ++paths; }
  void drawTextItem(const QPointF&, const QTextItem&) override { text_brushes.push_back(brush_); }

  int lines = 0;
  int polygons = 0;
  int paths = 0;
  std::vector<QRectF> rects;
  std::vector<std::vector<QPointF>> polylines;
  // The painter's brush as each text was drawn.
  std::vector<Qt::BrushStyle> text_brushes;

 private:
  Qt::BrushStyle brush_ = Qt::NoBrush;
};

// A page of the size at the resolution, drawn into by a recorder.
class VectorPage : public QPaintDevice {
 public:
  VectorPage(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}
  ~VectorPage() override = default;

  // paintEngine is const but must hand out a writable engine, which is why the recorder is
  // mutable.
  QPaintEngine* paintEngine() const override { return &recorder; }
  mutable VectorRecorder recorder;

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return width_;
      case PdmHeight:
        return height_;
      case PdmWidthMM:
        // Millimetres come from pixels in integer steps, width × 25.4 / dpi; for example, 794 px
        // at 96 dpi gives 201676 / 96 = 2100, then / 10 = 210 mm.
        return width_ * 254 / dpi_ / 10;
      case PdmHeightMM:
        return height_ * 254 / dpi_ / 10;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return dpi_;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // The device pixel ratio is 1, so this returns the scale factor itself.
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  int width_;
  int height_;
  int dpi_;
};

}  // namespace testsupport
