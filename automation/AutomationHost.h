// What the automation side needs of the program that runs it: the program's document windows.
// The application implements it; the D-Bus objects, the outside components and the exports
// open, show, save and close a plan's window only through it, so automation holds no widget and
// includes no header of the application.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class CPertDoc;

class IAutomationHost {
 public:
  virtual ~IAutomationHost() = default;

  // Opens the plan at `path` in a document window of its own (a plan open already has its
  // window brought forward). Null when the document refused the file; it has told the user why.
  virtual CPertDoc* OpenDocument(const QString& path) = 0;
  // Makes the plan's window visible and brings it forward, showing the main window when it is
  // hidden. False when the plan has no window.
  virtual bool ShowDocument(CPertDoc& doc) = 0;
  // Saves the plan under `path`, which becomes its path; an empty `path` saves it under its own
  // path, as the Save command does. False when it was not saved.
  virtual bool SaveDocument(CPertDoc& doc, const QString& path) = 0;
  // Closes the plan and its window without asking about changes.
  virtual void CloseDocument(CPertDoc& doc) = 0;
  // The open plans, in the order they were opened.
  virtual std::vector<CPertDoc*> Documents() const = 0;

  // Whether the main window is on the screen (the user has it).
  virtual bool IsMainWindowVisible() const = 0;
  // Calls `closed` once, when the main window is next hidden or closed; at once when it is not
  // visible now.
  virtual void WhenMainWindowCloses(std::function<void()> closed) = 0;
};
