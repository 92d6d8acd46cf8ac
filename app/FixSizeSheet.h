// A property sheet that enlarges itself on old systems, whose dialog units come out too small:
// the sheet grows by 1.17 from its top-left corner, its direct children move and grow with it,
// and each page's controls are scaled the first time the page is shown. On this system the
// sheet is never old, so it keeps its size unless told otherwise.
#pragma once

#include <QDialog>
#include <vector>

class QTabWidget;

class CFixSizeSheet : public QDialog {
  Q_OBJECT

 public:
  static constexpr double kScale = 1.17;

  explicit CFixSizeSheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

  void AddPage(QWidget* page, const QString& title);
  QTabWidget* Tabs() const { return tabs_; }
  // Whether the system counts as old (never on this system; the tests set it).
  void SetOldSystem(bool old) { old_system_ = old; }
  bool IsOldSystem() const { return old_system_; }

  // The first showing: on an old system the sheet and its direct children grow.
  void OnInitDialog();
  // A page shown: on an old system its controls grow, once per page.
  void OnActivatePage(QWidget* page);
  const std::vector<QWidget*>& ScaledPages() const { return scaled_pages_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTabWidget* tabs_;
  int first_page_;
  bool old_system_ = false;
  bool initialised_ = false;
  std::vector<QWidget*> scaled_pages_;
};

// Moves and sizes every child widget of `parent` by `factor` (coordinates truncated to whole
// pixels); with `recursive` their children too. A combo box also shows its list in proportion.
void ScaleChildWindows(QWidget* parent, double factor, bool recursive);
