// The document window: all views of one plan in three splitters, switched between three
// layouts: the whole-window network (mode 0), the network with the overview above it (mode 1)
// and the bar-chart format with the bar table and the bar strip (mode 2). It also carries the
// document window's own commands: the layouts and the split, the print split lines, the time
// ruler, the drawing mode, the diagram forms, the resource curve modes and closing the window,
// and the plan's own commands: stretching and compressing the diagram and progress control.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/frame/CommandTarget.h"

class CAutoSaver;
namespace printing {
class CPrintCommands;
}
class CMainFrame;
class CPertDoc;
class CProfile;
enum class DiagramForm : int;
class QSplitter;

// A window title as the title bar shows it: Qt's modified mark "[*]" becomes "*" while the window
// is modified and nothing otherwise ("[*][*]" stands for the text "[*]").
QString ShownWindowTitle(const QWidget& window);

class CChildFrame : public QWidget {
  Q_OBJECT

 public:
  // How the document window makes its four views. Each factory may be empty; the window then
  // shows a labelled placeholder in that pane. A view that is also a CCommandTarget gets the
  // commands first while it is the active view.
  struct ViewFactories {
    std::function<QWidget*(CPertDoc&, CChildFrame&)> network;
    std::function<QWidget*(CPertDoc&, CChildFrame&)> overview;
    std::function<QWidget*(CPertDoc&, CChildFrame&)> index;
    std::function<QWidget*(CPertDoc&, CChildFrame&)> bar;
    // Whether the document's views are printing it now.
    std::function<bool(const CPertDoc&)> printing;
  };
  static void SetViewFactories(ViewFactories factories);

  enum LayoutMode { kWholeNetwork = 0, kWithOverview = 1, kBarChart = 2 };

  // The show command of the document windows, one for the program (3, maximised, at start), and
  // its copy in the profile (Settings/"ShowCmd"): loading takes the profile's value (the current
  // one where it has none) as both the command and the remembered copy; saving writes the command
  // only when it differs from the remembered copy, and then remembers it.
  static int ShowCmd();
  static void SetShowCmd(int command);
  static void LoadShowCmd(const CProfile& profile);
  static void SaveShowCmd(CProfile& profile);

  explicit CChildFrame(CPertDoc& doc, QWidget* parent = nullptr);
  ~CChildFrame() override;

  CPertDoc& Document() const { return m_doc; }
  int Mode() const { return m_mode; }
  void SetMainFrame(CMainFrame* frame) { m_main = frame; }

  // The outer splitter holds the left one (the overview above the network) and the right one
  // (the bar table beside the bar strip); the splitters hold the four views, and each view is
  // found at its place there.
  QSplitter* OuterSplitter() const { return m_outer; }
  QSplitter* LeftSplitter() const { return m_left; }
  QSplitter* RightSplitter() const { return m_right; }
  QWidget* OverviewView() const;
  QWidget* NetworkView() const;
  QWidget* IndexView() const;
  QWidget* BarView() const;
  QWidget* ActiveView() const { return m_active; }
  // The background save of this window's plan: started with the window, closed with it.
  CAutoSaver& AutoSaver() const { return *m_autosaver; }
  void SetActiveView(QWidget* view);

  // The route of a command through this window: the active view, then the window.
  std::vector<CCommandTarget*> RouteTargets();
  // Runs a command of this window (or its active view) directly.
  bool SendCommand(int id);
  CommandState QueryCommand(int id);

  // Asks the document about unsaved changes; false keeps the window open.
  bool CanClose();

 signals:
  // The plan's modified mark in the window's title came on or went off.
  void modifiedMarkChanged(bool modified);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The one place where the window makes its network pane.
  QWidget* CreateNetworkView();
  QWidget* CreateView(const std::function<QWidget*(CPertDoc&, CChildFrame&)>& factory,
                      const char* placeholder, const QString& name);
  // The work list (`bars` false) or the bar strip of the bar-chart format.
  QWidget* CreateRowView(const std::function<QWidget*(CPertDoc&, CChildFrame&)>& factory,
                         const char* placeholder, bool bars);
  // The work list or the bar strip is the active view: printing from it is off.
  bool RowViewActive() const;
  void BuildHandlers();
  void BuildDocumentHandlers();
  // Closes the document window (its place in the main frame's area, when it has one).
  void CloseWindow();
  bool IsPrinting() const;

  // Layout commands: the panes of the mode's splitters from the window's size.
  void OnViewLayout(int id);
  CommandState OnUpdateViewLayout(int id) const;
  void ApplyLayout();
  void OnFileSaveAs();
  void OnShowPrintSplitLines();
  CommandState OnUpdateShowPrintSplitLines(int id) const;
  // The Gantt table's layout switch (one line a row or three stacked lines) and the language of
  // the diagrams' texts.
  void OnBarTableOneLine();
  // Turns a display setting of the plan on or off, reported under the action's name.
  void OnToggleDisplaySetting(int& setting, const char* action);
  void OnLanguage(int id);
  void OnDiagramForm(int id);
  CommandState OnUpdateDiagramForm(int id) const;
  void OnDiagramFormCombo();
  void OnToggleTimeRuler();
  CommandState OnUpdateToggleTimeRuler(int id) const;
  void OnToggleDrawMode();
  CommandState OnUpdateToggleDrawMode(int id) const;
  void OnResourceCurveMode(int id);
  CommandState OnUpdateResourceCurveMode(int id) const;
  void ShowBarOrEditToolbar(DiagramForm form);
  void SendToMainFrame(int id);

  CPertDoc& m_doc;
  CMainFrame* m_main = nullptr;
  CCommandMap m_handlers;
  int m_mode = kWholeNetwork;
  QSplitter* m_outer = nullptr;
  QSplitter* m_left = nullptr;
  QSplitter* m_right = nullptr;
  QWidget* m_active = nullptr;
  CAutoSaver* m_autosaver = nullptr;
  std::unique_ptr<printing::CPrintCommands> m_print;
};
