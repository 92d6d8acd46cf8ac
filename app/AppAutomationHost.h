// The application as the automation side's host: the plans' windows are the document manager's.
// A plan opened for an automation client stays off the recent-file list, which lists the plans
// the planner opened. A hidden main window (an embedded start) is shown maximised when a client
// shows a plan; the main window counts as closed once it is hidden or gone. The automation objects
// get it when the application makes them.
#pragma once

#include "automation/AutomationHost.h"

class CPertApp;

class CAppAutomationHost final : public IAutomationHost {
 public:
  explicit CAppAutomationHost(CPertApp& app) : app_(app) {}

  CPertDoc* OpenDocument(const QString& path) override;
  bool ShowDocument(CPertDoc& doc) override;
  bool SaveDocument(CPertDoc& doc, const QString& path) override;
  void CloseDocument(CPertDoc& doc) override;
  std::vector<CPertDoc*> Documents() const override;
  bool IsMainWindowVisible() const override;
  void WhenMainWindowCloses(std::function<void()> closed) override;

 private:
  CPertApp& app_;
};
