#include "app/AppAutomationHost.h"

#include <QMainWindow>
#include <QWidget>

#include "app/DocManager.h"
#include "app/PertApp.h"
#include "model/document/PertDoc.h"

CPertDoc* CAppAutomationHost::OpenDocument(const QString& path) {
  return app_.OpenDocumentFile(path);
}

bool CAppAutomationHost::ShowDocument(CPertDoc& doc) {
  CDocManager& manager = app_.DocManager();
  if (!manager.WindowOf(&doc)) return false;
  // An embedded start keeps the main window hidden until a client asks to see a plan.
  if (QMainWindow* main = app_.MainWindow(); main && !main->isVisible()) main->show();
  manager.ActivateWindow(&doc);
  return true;
}

bool CAppAutomationHost::SaveDocument(CPertDoc& doc, const QString& path) {
  return path.isEmpty() ? doc.DoFileSave() : doc.DoSave(path);
}

void CAppAutomationHost::CloseDocument(CPertDoc& doc) { app_.DocManager().CloseDocument(&doc); }
