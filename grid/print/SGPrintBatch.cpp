#include "grid/print/SGPrintBatch.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <tuple>

int CSGPrintBatch::ColorIndex(const QColor& color) {
  // A page uses a handful of colours; the last one asked is the likeliest.
  for (int i = int(colors_.size()) - 1; i >= 0; --i)
    if (colors_[size_t(i)] == color) return i;
  colors_.push_back(color);
  return int(colors_.size()) - 1;
}

void CSGPrintBatch::AddBackground(const QRect& rect, const QColor& color) {
  if (rect.isEmpty()) return;
  backgrounds_.push_back({0, ColorIndex(color), rect});
}

void CSGPrintBatch::AddBorder(int order, const QRect& rect, const QColor& color) {
  if (rect.isEmpty()) return;
  borders_.push_back({order, ColorIndex(color), rect});
}

void CSGPrintBatch::AddText(const QFont& font, const QColor& color, const QPoint& origin,
                            const QString& text, const QRect& clip, bool overLines) {
  int index = int(fonts_.size()) - 1;
  while (index >= 0 && !(fonts_[size_t(index)] == font)) --index;
  if (index < 0) {
    fonts_.push_back(font);
    index = int(fonts_.size()) - 1;
  }
  (overLines ? running_texts_ : texts_).push_back({index, ColorIndex(color), origin, text, clip});
}

void CSGPrintBatch::DrawFills(QPainter* dc, std::vector<Fill>& fills) {
  if (fills.empty()) return;
  // Within one place of the border order the fills belong to different cells and so never
  // overlap: they may be drawn in any order, and touching pieces of one colour joined. Lines
  // down first (same column, one under the other), then lines across.
  auto join = [&fills](auto key, auto touches, auto grow) {
    std::sort(fills.begin(), fills.end(),
              [&](const Fill& a, const Fill& b) { return key(a) < key(b); });
    size_t out = 0;
    for (size_t i = 0; i < fills.size(); ++i) {
      if (out > 0 && touches(fills[out - 1], fills[i])) {
        grow(fills[out - 1], fills[i]);
      } else {
        fills[out++] = fills[i];
      }
    }
    fills.resize(out);
  };
  join(
      [](const Fill& f) {
        return std::make_tuple(f.order, f.color, f.rect.x(), f.rect.width(), f.rect.y());
      },
      [](const Fill& a, const Fill& b) {
        return a.order == b.order && a.color == b.color && a.rect.x() == b.rect.x() &&
               a.rect.width() == b.rect.width() && a.rect.bottom() + 1 == b.rect.top();
      },
      [](Fill& a, const Fill& b) { a.rect.setBottom(b.rect.bottom()); });
  join(
      [](const Fill& f) {
        return std::make_tuple(f.order, f.color, f.rect.y(), f.rect.height(), f.rect.x());
      },
      [](const Fill& a, const Fill& b) {
        return a.order == b.order && a.color == b.color && a.rect.y() == b.rect.y() &&
               a.rect.height() == b.rect.height() && a.rect.right() + 1 == b.rect.left();
      },
      [](Fill& a, const Fill& b) { a.rect.setRight(b.rect.right()); });
  // Sorted by order and colour now. Within one order the colour drawn last before goes first,
  // so that the brush stays. Each rectangle is a path of its own, as a fill of one cell is:
  // a PDF viewer may place the edges of a path of several rectangles a pixel differently.
  int color = -1;
  size_t begin = 0;
  while (begin < fills.size()) {
    size_t end = begin;
    while (end < fills.size() && fills[end].order == fills[begin].order) ++end;
    std::stable_partition(fills.begin() + long(begin), fills.begin() + long(end),
                          [color](const Fill& f) { return f.color == color; });
    for (size_t i = begin; i < end; ++i) {
      if (fills[i].color != color) {
        color = fills[i].color;
        dc->setBrush(colors_[size_t(color)]);
      }
      dc->drawRect(fills[i].rect);
    }
    begin = end;
  }
}

void CSGPrintBatch::DrawTexts(QPainter* dc, std::vector<Text>& texts) {
  // Texts of one font and colour together; a text needing its clip is drawn on its own.
  std::stable_sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) {
    return std::tie(a.font, a.color) < std::tie(b.font, b.color);
  });
  int font = -1, color = -1;
  for (const Text& text : texts) {
    if (text.font != font) {
      font = text.font;
      dc->setFont(fonts_[size_t(font)]);
    }
    if (text.color != color) {
      color = text.color;
      dc->setPen(colors_[size_t(color)]);
    }
    if (text.clip.isNull()) {
      dc->drawText(text.origin.x(), text.origin.y(), text.text);
    } else {
      dc->save();
      dc->setClipRect(text.clip, Qt::IntersectClip);
      dc->drawText(text.origin.x(), text.origin.y(), text.text);
      dc->restore();
    }
  }
}

void CSGPrintBatch::Flush(QPainter* dc) {
  if (!dc || IsEmpty()) {
    backgrounds_.clear();
    borders_.clear();
    texts_.clear();
    running_texts_.clear();
    return;
  }
  const QPen old_pen = dc->pen();
  const QBrush old_brush = dc->brush();
  const QFont old_font = dc->font();

  dc->setPen(Qt::NoPen);
  DrawFills(dc, backgrounds_);
  dc->setBackgroundMode(Qt::TransparentMode);

  DrawTexts(dc, texts_);
  dc->setPen(Qt::NoPen);
  DrawFills(dc, borders_);
  DrawTexts(dc, running_texts_);

  dc->setPen(old_pen);
  dc->setBrush(old_brush);
  dc->setFont(old_font);
  backgrounds_.clear();
  borders_.clear();
  texts_.clear();
  running_texts_.clear();
}
