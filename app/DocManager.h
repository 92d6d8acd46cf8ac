// The document manager: the open plan documents of the one template, each with its document
// window. It opens a file (or activates the window of a plan already open), makes new plans,
// and closes a plan when its window goes. The window of a document is made by one factory,
// which the main frame replaces with its child frames; the default factory makes a simple
// window that shows the document's title.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CDocTemplate;
class CPertDoc;
class QWidget;

class CDocManager : public QObject {
  Q_OBJECT

 public:
  // Makes the window of a document inside the main window (null when there is no main window
  // yet); null when it cannot. The window belongs to Qt's parent chain; when it is destroyed
  // the manager closes its document.
  using WindowFactory = std::function<QWidget*(CPertDoc& doc, QWidget* mainWindow)>;

  explicit CDocManager(CDocTemplate& docTemplate);
  ~CDocManager() override;

  void SetMainWindow(QWidget* mainWindow) { main_window_ = mainWindow; }
  QWidget* MainWindow() const { return main_window_; }
  void SetWindowFactory(WindowFactory factory);
  // The factory in use before any is set.
  static QWidget* DefaultDocumentWindow(CPertDoc& doc, QWidget* mainWindow);

  // Opens the plan at `path`; a plan open already has its window brought forward. Null when
  // the document refused the file (it has told the user why).
  CPertDoc* OpenDocumentFile(const QString& path);
  // A new plan titled "Nodrix" and its sequence number; null when it could not be made.
  CPertDoc* OpenNewDocument();
  // Closes the plan and deletes it (its window too). Does not ask about changes.
  void CloseDocument(CPertDoc* doc);
  void CloseAllDocuments();
  // Asks about the unsaved changes of every plan; false when the user cancels.
  bool SaveAllModified();

  std::vector<CPertDoc*> Documents() const;
  int DocumentCount() const { return static_cast<int>(docs_.size()); }
  CPertDoc* FindOpenDocument(const QString& path) const;
  // Plans whose works list holds the project row only.
  static bool IsEmptyPlan(const CPertDoc& doc);
  int CountEmptyDocuments() const;
  CPertDoc* FirstEmptyDocument() const;
  QWidget* WindowOf(const CPertDoc* doc) const;
  // Brings the plan's window forward (the active one of the main window's area).
  void ActivateWindow(const CPertDoc* doc) const;
  // The sequence number of the last new plan.
  int UntitledCount() const { return untitled_count_; }
  CDocTemplate& Template() const { return template_; }

 signals:
  void documentOpened(CPertDoc* doc);
  void documentClosed(CPertDoc* doc);

 private:
  struct Entry {
    std::unique_ptr<CPertDoc> doc;
    QPointer<QWidget> window;
  };
  CPertDoc* Adopt(std::unique_ptr<CPertDoc> doc);
  // Closes the plan; `windowGoing`: its window is being destroyed by someone else.
  void Close(CPertDoc* doc, bool windowGoing);

  CDocTemplate& template_;
  QPointer<QWidget> main_window_;
  WindowFactory factory_;
  std::vector<Entry> docs_;
  // Closed plans whose deletion waits for the event loop (see Close).
  std::vector<QPointer<CPertDoc>> retired_;
  int untitled_count_ = 0;
};
