// The one document template of the program: plan documents (CPertDoc) in document windows. It
// holds the template's document strings; while the open dialog runs they list legacy ".pet"
// plans too, at every other time (the save dialogs) the native ".ndx" only.
#pragma once

#include <QString>

class CDocTemplate {
 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };

  CDocTemplate();

  void SetDocStrings(const QString& strings) { strings_ = strings; }
  const QString& DocStrings() const { return strings_; }
  // One field of the strings ("\n"-separated); the empty text past the last.
  QString GetDocString(DocStringIndex index) const;
  // The name filter of a file dialog: the filter name and its extensions as patterns,
  // "PERT网络图文件 (*.ndx *.pet)".
  QString FileDialogFilter() const;

 private:
  QString strings_;
};
