#include "app/AppAutomationHost.h"

#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "app/DocManager.h"
#include "app/PertApp.h"
#include "model/document/PertDoc.h"

CPertDoc* CAppAutomationHost::OpenDocument(const QString& path) {
  // Straight through the document manager: the recent-file list is the planner's own.
  return app_.DocManager().OpenDocumentFile(path);
}

bool CAppAutomationHost::ShowDocument(CPertDoc& doc) {
  CDocManager& manager = app_.DocManager();
  if (!manager.WindowOf(&doc)) return false;
  // An embedded start keeps the main window hidden until a client asks to see a plan.
  if (QMainWindow* main = app_.MainWindow(); main && !main->isVisible())
    app_.ShowMainWindowMaximized();
  manager.ActivateWindow(&doc);
  return true;
}

bool CAppAutomationHost::SaveDocument(CPertDoc& doc, const QString& path) {
  return path.isEmpty() ? doc.DoFileSave() : doc.DoSave(path);
}

void CAppAutomationHost::CloseDocument(CPertDoc& doc) { app_.DocManager().CloseDocument(&doc); }

std::vector<CPertDoc*> CAppAutomationHost::Documents() const {
  return app_.DocManager().Documents();
}

bool CAppAutomationHost::IsMainWindowVisible() const {
  const QMainWindow* main = app_.MainWindow();
  return main && main->isVisible();
}

namespace {

// Runs the waiting calls once the main window is hidden (not merely minimised) or destroyed.
class MainWindowCloseWatch final : public QObject {
 public:
  explicit MainWindowCloseWatch(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }
  ~MainWindowCloseWatch() override {
    firing_out_ = true;
    Fire();
  }
  void Add(std::function<void()> closed) { waiting_.push_back(std::move(closed)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Hide && !window_->isVisible()) Fire();
    return false;
  }

 private:
  // Each watch serves one wait and goes once it has answered it.
  void Fire() {
    for (auto& closed : std::exchange(waiting_, {})) closed();
    if (window_ && !firing_out_) {
      firing_out_ = true;
      window_->removeEventFilter(this);
      deleteLater();
    }
  }
  bool firing_out_ = false;
  QPointer<QWidget> window_;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace

void CAppAutomationHost::WhenMainWindowCloses(std::function<void()> closed) {
  QMainWindow* main = app_.MainWindow();
  if (!main || !main->isVisible()) {
    closed();
    return;
  }
  (new MainWindowCloseWatch(main))->Add(std::move(closed));
}
