// The document side of the document/view framework: path, title, modified flag and the views
// attached to it, with the open, save and close sequences that the shell's document manager
// drives.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class IDocView;

class CDocument : public QObject {
  Q_OBJECT

 public:
  enum DocumentEvent {
    onAfterNewDocument,
    onAfterOpenDocument,
    onAfterSaveDocument,
    onAfterCloseDocument
  };

  CDocument();
  ~CDocument() override;

  // Framework overrides.
  virtual bool OnNewDocument();
  virtual bool OnSaveDocument(const QString& path);
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  virtual bool SaveModified();
  virtual void SetTitle(const QString& title);
  virtual void OnDocumentEvent(DocumentEvent event);

  // The sequences the document manager runs (an open is the formats' road,
  // model/formats/FormatTable.h).
  // Save as: an empty path, or one the document may not be written under, asks the user for a
  // name (fails at once while the main window is hidden); on success the path becomes the
  // document's.
  bool DoSave(const QString& path, bool replace = true);
  // Save under the current path (save as when the document has none).
  bool DoFileSave();
  // Whether the document may be written under this name; save as asks for another one when not.
  virtual bool CanSaveUnder(const QString& path) const;
  // The name the save-as dialog starts at: `refused` (a name the document may not be written
  // under), else the document's path, else its title.
  virtual QString SaveAsStart(const QString& refused) const;

  const QString& GetPathName() const { return m_pathName; }
  // Makes the path the document's and its file name the title.
  virtual void SetPathName(const QString& path);
  const QString& GetTitle() const { return m_title; }

  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true);
  // Counts the moments the document says it changed: every SetModifiedFlag(true) (also when it
  // was already modified) and every UpdateAllViews. What is kept from the whole document between
  // paints is computed again when it moves.
  std::uint64_t ChangeCount() const { return m_changeCount; }

  // What the operations of one change asked for while the document held its notices back: the
  // modified mark and a redraw of the views (with the sender and hint every request named, else
  // none and 0).
  struct HeldNotices {
    bool modified = false;
    bool update = false;
    IDocView* sender = nullptr;
    long hint = 0;
  };
  // From HoldNotices to the matching ReleaseNotices, SetModifiedFlag(true) and UpdateAllViews
  // only note what they are asked for (the change count still moves at each), and the release
  // hands the notes over, so that the edit door marks the plan and redraws the views once for a
  // change made of several operations. Holds nest: only the outermost release hands the notes
  // over, an inner one answers none.
  void HoldNotices() { ++m_holdDepth; }
  HeldNotices ReleaseNotices();

  void AddView(IDocView* view);
  void RemoveView(IDocView* view);
  const std::vector<IDocView*>& Views() const { return m_views; }
  // Redraws every view except the sender.
  void UpdateAllViews(IDocView* sender, long hint = 0);

  // The default title of a new, unnamed document.
  static QString DefaultTitle();

 signals:
  void titleChanged(const QString& title);
  void modifiedChanged(bool modified);
  void closed();

 protected:
  QString m_pathName;
  QString m_title;
  bool m_modified = false;
  std::uint64_t m_changeCount = 0;
  std::vector<IDocView*> m_views;

 private:
  int m_holdDepth = 0;
  HeldNotices m_held;
};
