#include "grid/sheet/SGGridInfo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>

#include "grid/data/SGMem.h"
#include "grid/select/SGMultiSelect.h"

namespace {

// The width of the platform's scroll bars, as the style draws them.
int ScrollBarExtent() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::style())
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return 16;
}

}  // namespace

CSGGridInfo::CSGGridInfo()
    : vscroll_width(ScrollBarExtent()),
      hscroll_height(ScrollBarExtent()),
      mem_data_source(std::make_unique<CSGMem>()),
      multi_select(std::make_unique<CSGMultiSelect>()) {
  def_data_source = mem_data_source.get();
  // Headings look like buttons: the button face, a raised frame and text centred both ways.
  heading_default.SetBackColor(QGuiApplication::palette().color(QPalette::Button));
  heading_default.SetBorder(0x2000);
  heading_default.SetAlignment(36);
  heading_default.SetThemeKind(128);
}

CSGGridInfo::~CSGGridInfo() = default;

int CSGGridInfo::RowHeight(int row) const {
  if (row < 0 || row >= num_rows) return 0;
  if (uniform_row_height || row >= int(row_heights.size())) return def_row_height;
  return row_heights[row];
}
