/*
 * Keeps the base document's path, title, modified mark, change counter and attached views. Save as
 * loops asking for a name until one is accepted. Between HoldNotices and the outermost
 * ReleaseNotices, the modified mark and view redraws are only merged into m_held and handed back
 * to the caller.
 */
#include "model/document/Document.h"
#include "model/ModelTexts.h"

#include <QFileInfo>
#include <utility>

#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "model/document/DocView.h"

CDocument::CDocument() = default;
CDocument::~CDocument() = default;

QString CDocument::DefaultTitle() { return QString::fromUtf8(kUntitledText); }

bool CDocument::OnNewDocument() {
  DeleteContents();
  m_pathName.clear();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnSaveDocument(const QString&) { return false; }

void CDocument::OnCloseDocument() {
  DeleteContents();
  emit closed();
}

void CDocument::DeleteContents() {}

bool CDocument::SaveModified() {
  if (!IsModified()) return true;
  // The prompt names the file part of the path, or the title while the document has no path.
  const QString name = m_pathName.isEmpty() ? m_title : QFileInfo(m_pathName).fileName();
  const int answer = AfxMessageBox(QString::fromUtf8(kSaveChangesText).arg(name),
                                   win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
  // Cancel stops the close. No lets it go on without saving. Yes succeeds only if the save does.
  if (answer == win::IDCANCEL) return false;
  if (answer == win::IDNO) return true;
  return DoFileSave();
}

void CDocument::SetTitle(const QString& title) {
  m_title = title;
  emit titleChanged(m_title);
}

void CDocument::OnDocumentEvent(DocumentEvent) {}

bool CDocument::DoSave(const QString& path, bool replace) {
  QString target = path;
  // A refused name asks again, starting from SaveAsStart's suggestion, until one is accepted or
  // the user gives none.
  while (target.isEmpty() || !CanSaveUnder(target)) {
    // With the main window hidden (driven by another program) nobody is there to name a file.
    if (!ShellServices::Prompt().IsMainWindowVisible()) return false;
    target = ShellServices::Prompt().AskSaveFileName(SaveAsStart(target));
    if (target.isEmpty()) return false;
  }
  if (!OnSaveDocument(target)) return false;
  // With replace false the document keeps its old path, so the file written is only a copy.
  if (replace) SetPathName(target);
  OnDocumentEvent(onAfterSaveDocument);
  return true;
}

bool CDocument::DoFileSave() { return DoSave(m_pathName); }

bool CDocument::CanSaveUnder(const QString&) const { return true; }

QString CDocument::SaveAsStart(const QString& refused) const {
  if (!refused.isEmpty()) return refused;
  return m_pathName.isEmpty() ? m_title : m_pathName;
}

void CDocument::SetPathName(const QString& path) {
  m_pathName = QFileInfo(path).absoluteFilePath();
  SetTitle(QFileInfo(path).fileName());
}

void CDocument::SetModifiedFlag(bool modified) {
  if (modified) ++m_changeCount;
  // While held, true is only noted. False still clears both the note and the mark: true then false
  // leaves held.modified false.
  if (m_holdDepth > 0) {
    m_held.modified = modified;
    if (modified) return;
  }
  if (m_modified == modified) return;
  m_modified = modified;
  emit modifiedChanged(m_modified);
}

void CDocument::AddView(IDocView* view) {
  if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
    m_views.push_back(view);
}

void CDocument::RemoveView(IDocView* view) { std::erase(m_views, view); }

void CDocument::UpdateAllViews(IDocView* sender, long hint) {
  ++m_changeCount;
  if (m_holdDepth > 0) {
    if (!m_held.update) {
      m_held.update = true;
      m_held.sender = sender;
      m_held.hint = hint;
    } else {
      // Merged requests from senders A and B redraw every view. Hints 1 and 0 become 0, which
      // redraws everything.
      if (m_held.sender != sender) m_held.sender = nullptr;
      if (m_held.hint != hint) m_held.hint = 0;
    }
    return;
  }
  for (IDocView* v : m_views)
    if (v != sender) v->OnUpdate(hint);
}

CDocument::HeldNotices CDocument::ReleaseNotices() {
  // At depth 0 this answers none and the depth stays at 0.
  if (m_holdDepth == 0 || --m_holdDepth > 0) return {};
  return std::exchange(m_held, HeldNotices{});
}
