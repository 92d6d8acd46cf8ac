/*
 * Provides a tabbed dialog that, when old_system_ is set, enlarges itself by kScale on its first
 * show and scales each page's controls the first time that page becomes current. ScaleChildWindows
 * moves and resizes child widgets by a factor and skips those that are windows of their own.
 * scaled_pages_ records the pages already done, so none is scaled twice.
 */
#include "app/FixSizeSheet.h"

#include <QComboBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

void ScaleChildWindows(QWidget* parent, double factor, bool recursive) {
  const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    if (child->isWindow()) continue;
    const QRect r = child->geometry();
    const int left = static_cast<int>(r.left() * factor);
    const int top = static_cast<int>(r.top() * factor);
    // Edges are scaled rather than sizes, so neighbouring controls stay adjacent; factor 1.5 on
    // left 10 and right 19 gives 15 and 30, a width of 15.
    const int right = static_cast<int>((r.right() + 1) * factor);
    const int bottom = static_cast<int>((r.bottom() + 1) * factor);
    child->setGeometry(left, top, right - left, bottom - top);
    if (auto* combo = qobject_cast<QComboBox*>(child))
      combo->setMaxVisibleItems(std::max(1, static_cast<int>(combo->maxVisibleItems() * factor)));
    child->update();
    if (recursive) ScaleChildWindows(child, factor, true);
  }
}

CFixSizeSheet::CFixSizeSheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), tabs_(new QTabWidget(this)), first_page_(firstPage) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int index) { OnActivatePage(tabs_->widget(index)); });
}

void CFixSizeSheet::AddPage(QWidget* page, const QString& title) { tabs_->addTab(page, title); }

void CFixSizeSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show runs the set-up, so hiding and showing again does not rescale.
  if (!initialised_) OnInitDialog();
}

void CFixSizeSheet::OnInitDialog() {
  initialised_ = true;
  if (first_page_ >= 0 && first_page_ < tabs_->count()) tabs_->setCurrentIndex(first_page_);
  if (!old_system_) return;
  resize(static_cast<int>(width() * kScale), static_cast<int>(height() * kScale));
  // Only the dialog's direct children are scaled here; each page is scaled in full as it becomes
  // current.
  ScaleChildWindows(this, kScale, false);
  // Scales the current page if the change of tab above has not already done so.
  OnActivatePage(tabs_->currentWidget());
}

void CFixSizeSheet::OnActivatePage(QWidget* page) {
  if (!old_system_ || !page) return;
  if (std::find(scaled_pages_.begin(), scaled_pages_.end(), page) != scaled_pages_.end()) return;
  ScaleChildWindows(page, kScale, true);
  scaled_pages_.push_back(page);
}
