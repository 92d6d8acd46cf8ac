/*
 * Owns the open plans in a list of entries, each pairing a document with the window the factory
 * made for it. Opening a file and making a new plan both end in Adopt, which stores the entry,
 * makes the window, ties the window's destruction to closing the plan and announces the plan.
 * Closing goes through Close, which takes the entry out, deletes the window, lets the document
 * close and announces it; when the window is going on its own, the document is kept in retired_
 * and deleted later from the event loop.
 */
#include "app/DocManager.h"

#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/CloseGuard.h"
#include "app/DocTemplate.h"
#include "model/document/PertDoc.h"
#include "model/formats/FormatTable.h"

CDocManager::CDocManager(CDocTemplate& docTemplate)
    : template_(docTemplate), factory_(&CDocManager::DefaultDocumentWindow) {}

CDocManager::~CDocManager() {
  CloseAllDocuments();
  for (const QPointer<CPertDoc>& doc : retired_) delete doc.data();
}

void CDocManager::SetWindowFactory(WindowFactory factory) {
  // An empty factory restores the default, so factory_ is never empty.
  factory_ = factory ? std::move(factory) : WindowFactory(&CDocManager::DefaultDocumentWindow);
}

QWidget* CDocManager::DefaultDocumentWindow(CPertDoc& doc, QWidget* mainWindow) {
  auto* label = new QLabel(doc.GetTitle());
  label->setAlignment(Qt::AlignCenter);
  QObject::connect(&doc, &CDocument::titleChanged, label, &QLabel::setText);
  auto* frame = qobject_cast<QMainWindow*>(mainWindow);
  // A main frame whose central widget is an MDI area gets a subwindow; otherwise the label becomes
  // a top-level window owned by the main window, or a free window when there is none.
  auto* area = frame ? qobject_cast<QMdiArea*>(frame->centralWidget()) : nullptr;
  QWidget* window = label;
  if (area) {
    window = area->addSubWindow(label);
  } else if (mainWindow) {
    label->setParent(mainWindow, Qt::Window);
  }
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(doc.GetTitle());
  QObject::connect(&doc, &CDocument::titleChanged, window, &QWidget::setWindowTitle);
  // The close asks the plan about its unsaved changes; cancelling keeps both the window and the
  // plan.
  new CCloseGuard(window, [&doc] { return doc.SaveModified(); });
  window->showMaximized();
  return window;
}

CPertDoc* CDocManager::Adopt(std::unique_ptr<CPertDoc> owned) {
  CPertDoc* doc = owned.get();
  // The entry is stored before the factory runs, so the plan is already listed while its window is
  // made.
  docs_.push_back({std::move(owned), nullptr});
  QWidget* window = factory_(*doc, main_window_);
  docs_.back().window = window;
  if (window) {
    // However the window is destroyed, the entry's window is cleared first so Close does not
    // delete it again, and then the plan is closed.
    connect(window, &QObject::destroyed, this, [this, doc] {
      for (Entry& e : docs_)
        if (e.doc.get() == doc) e.window = nullptr;
      Close(doc, true);
    });
  }
  emit documentOpened(doc);
  return doc;
}

CPertDoc* CDocManager::OpenDocumentFile(const QString& path) {
  // A plan already open, matched by absolute path, is only brought forward.
  if (CPertDoc* open = FindOpenDocument(path)) {
    ActivateWindow(open);
    return open;
  }
  // The format that takes the file reads it into a new plan.
  std::unique_ptr<CPertDoc> doc = formats::OpenPlanFile(path);
  if (!doc) return nullptr;
  return Adopt(std::move(doc));
}

CPertDoc* CDocManager::OpenNewDocument() {
  auto doc = std::make_unique<CPertDoc>();
  if (!doc->OnNewDocument()) return nullptr;
  // The counter rises only for a plan that was made; the third new plan is titled with the docName
  // string followed by 3.
  ++untitled_count_;
  doc->SetTitle(template_.GetDocString(CDocTemplate::docName) + QString::number(untitled_count_));
  return Adopt(std::move(doc));
}

void CDocManager::CloseDocument(CPertDoc* doc) { Close(doc, false); }

void CDocManager::Close(CPertDoc* doc, bool windowGoing) {
  const auto it = std::find_if(docs_.begin(), docs_.end(),
                               [doc](const Entry& e) { return e.doc.get() == doc; });
  // A plan not in the list is ignored, so closing twice is harmless.
  if (it == docs_.end()) return;
  // The entry leaves the list and the window is disconnected before it is deleted, so its
  // destroyed signal cannot close the plan a second time.
  Entry entry = std::move(*it);
  docs_.erase(it);
  if (entry.window) {
    entry.window->disconnect(this);
    delete entry.window.data();
  }
  entry.doc->OnCloseDocument();
  emit documentClosed(doc);
  if (windowGoing) {
    // A window says it is destroyed before its own widgets go, and they still refer to the
    // plan: the plan is deleted once control is back in the event loop (a message box that a
    // widget shows while it goes runs a loop of its own, which does not delete it).
    std::erase_if(retired_, [](const QPointer<CPertDoc>& p) { return p.isNull(); });
    // Whatever is still waiting here when the manager goes is deleted by the destructor.
    retired_.emplace_back(entry.doc.get());
    entry.doc.release()->deleteLater();
  }
}

void CDocManager::CloseAllDocuments() {
  while (!docs_.empty()) CloseDocument(docs_.back().doc.get());
}

bool CDocManager::SaveAllModified() {
  // Stops at the first plan whose question is cancelled; the plans before it may already have been
  // saved.
  for (const Entry& e : docs_)
    if (!e.doc->SaveModified()) return false;
  return true;
}

std::vector<CPertDoc*> CDocManager::Documents() const {
  std::vector<CPertDoc*> docs;
  for (const Entry& e : docs_) docs.push_back(e.doc.get());
  return docs;
}

CPertDoc* CDocManager::FindOpenDocument(const QString& path) const {
  const QString full = QFileInfo(path).absoluteFilePath();
  for (const Entry& e : docs_)
    if (!e.doc->GetPathName().isEmpty() && e.doc->GetPathName() == full) return e.doc.get();
  return nullptr;
}

// A plan with one row or none counts as empty.
bool CDocManager::IsEmptyPlan(const CPertDoc& doc) { return doc.tasks.size() <= 1; }

int CDocManager::CountEmptyDocuments() const {
  return static_cast<int>(std::count_if(docs_.begin(), docs_.end(),
                                        [](const Entry& e) { return IsEmptyPlan(*e.doc); }));
}

CPertDoc* CDocManager::FirstEmptyDocument() const {
  for (const Entry& e : docs_)
    if (IsEmptyPlan(*e.doc)) return e.doc.get();
  return nullptr;
}

QWidget* CDocManager::WindowOf(const CPertDoc* doc) const {
  for (const Entry& e : docs_)
    if (e.doc.get() == doc) return e.window;
  return nullptr;
}

void CDocManager::ActivateWindow(const CPertDoc* doc) const {
  QWidget* window = WindowOf(doc);
  if (!window) return;
  // A subwindow is made the area's active one before it is raised.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window); sub && sub->mdiArea())
    sub->mdiArea()->setActiveSubWindow(sub);
  window->raise();
  window->activateWindow();
}
