// The program's main window: the menu bar, the four toolbars (the main toolbar with the question
// box and the help buttons, the network format toolbar with the diagram-form combo, the edit and
// the bar-chart toolbars), the status bar with its seven panes, and the area that holds the
// document windows. It refuses to open when the system clock lies outside the dates the plans
// can hold, and when it closes for good it removes this session's autosave copies and the
// clipboard file of the user's data folder (only in the instance that owns them).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "app/frame/CommandTarget.h"
#include "app/frame/FrameTables.h"
#include "base/ShellServices.h"

class CChildFrame;
class CPertDoc;
class CProfile;
class CCommandRegistry;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;

class CMainFrame : public QMainWindow, public IStatusText {
  Q_OBJECT

 public:
  // What the frame takes from outside; each has a default for the running program.
  struct Services {
    std::function<QDateTime()> clock;                    // the system clock
    std::function<void(const QByteArray&)> openAddress;  // the shell's "open" of an address
    std::function<int()> currentTool;                    // the current tool id, or the view's
    std::function<void()> releaseClipboardDocument;      // drops the clipboard document
    std::function<QString()> dataFolder;                 // the per-user data folder
    std::function<bool()> saveAllModified;  // asks every plan about its changes; false: cancel
    CProfile* profile = nullptr;            // the user's profile (the frame's own when null)
  };

  explicit CMainFrame(Services services, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Builds the frame; false refuses it (the clock, after its message), which ends the program.
  bool Create();

  // The accepted clock range: from 1980-01-01 00:00:01 up to, not including, 2037-12-30
  // 00:00:01, local time.
  static bool ClockAccepted(const QDateTime& now);

  CCommandRegistry& Commands() { return *m_commands; }
  // The application's command target, asked after the document window and the frame.
  void SetAppTarget(CCommandTarget* target) { m_appTarget = target; }
  // Whether this instance owns the per-user files it removes when it closes for good.
  void SetOwnsUserFiles(bool owns) { m_ownsUserFiles = owns; }
  bool OwnsUserFiles() const { return m_ownsUserFiles; }

  // Document windows.
  QMdiArea* MdiArea() const { return m_mdi; }
  QMdiSubWindow* AddDocumentWindow(CChildFrame* child);
  CChildFrame* ActiveChild() const;
  std::vector<CChildFrame*> DocumentWindows() const;

  // Status panes 0-6: the pane's width becomes the text's width. False for a pane that does
  // not exist.
  bool SetPaneText(int pane, const QString& text);
  QString PaneText(int pane) const;
  void SetStatusPaneText(int pane, const QString& text) override { SetPaneText(pane, text); }
  // A plan's figures show only while its window is the active document window.
  void SetPlanPaneText(const QObject* plan, int pane, const QString& text) override;
  // The figures of the active window's plan, or the panes' own names when no window is open.
  void ShowActivePlanStatus();

  // Gives the keyboard focus to the active document window's active view, so that keys and
  // shortcuts work without a click; brings the frame to the front first when no window of the
  // program is active.
  void FocusActiveView();

  // Shows the format toolbar and the status bar, and the bar-chart toolbar (bar mode) or the
  // edit toolbar in place of the other.
  void ShowModeToolbars(bool barMode);
  void HideAllToolbars();
  void RecalcHelpBarLayout();

  QToolBar* MainToolbar() const { return m_mainBar; }
  QToolBar* FormatToolbar() const { return m_formatBar; }
  QToolBar* EditToolbar() const { return m_editBar; }
  QToolBar* BarToolbar() const { return m_barChartBar; }
  QComboBox* FormCombo() const { return m_formCombo; }
  QLineEdit* QuestionBox() const { return m_question; }
  bool IsShownTo(const QWidget* widget) const;
  int EditBarPosition() const { return m_editBarPosition; }
  int LookId() const { return m_lookId; }

  // Applies every command's state from the route, and the tool name of pane 1.
  void UpdateCommandUi();

  // The visual style: one style for every id; the id is written back to the profile.
  void SetApplicationLook(int lookId);

  // Runs the clean-up of a frame closing for good (once); the destructor calls it too.
  void OnDestroy();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildCommands();
  void BuildMenuBar();
  void BuildToolbars();
  void BuildRadioGroups();
  // The commands this version has no dialog or function for: disabled, with a status tip.
  void BuildUnavailable();
  QToolBar* MakeToolbar(const char* title, const QString& objectName, int iconSize,
                        std::span<const frame::ToolButton> buttons);
  void CreateNetToolbar();
  void CreateEditToolbar();
  void CreateBarToolbar();
  void CreateHelpBar();
  void LayoutHelpBar();
  void CreateStatusBar();
  void BuildAccelerators();
  void BuildHandlers();
  // The file menu's list of recent files: a submenu filled from the profile as it opens; each
  // entry sends its command (57616 for the newest) along the route.
  QAction* BuildRecentFilesMenu(const QString& label, QMenu* parent);
  // The window menu's cascade of the document windows that are not minimised.
  void CascadeWindows();
  void ArrangeIcons();
  void DockSideToolbars();
  std::vector<CCommandTarget*> Route() const;

  void OnToggleBar(QToolBar* bar, const char* action);
  void OnSwapEditAndBar(const char* action);
  // View > 网络图工具条, 网图格式设置条: shows or hides the bar. 网络图编辑条, 横道图工具条: the
  // edit and bar-chart toolbars change places (one of them shows at a time).
  void OnNetToolbar();
  void OnFormatBar();
  void OnNetEditBar();
  void OnBarToolbar();
  void OnEditBarSide();
  // Shows the status tip of a disabled menu item under the pointer, or takes the last such tip
  // away again.
  void ShowDisabledItemTip(const QAction* item);
  void OnAskQuestion();
  void OnHelpTopics();
  void OnUpdateStatusOperation();
  int ActiveViewTool() const;
  void SaveWindowPlacement();
  void OnDocumentWindowActivated();
  void AfterModalDialog();

  CProfile& Profile() const { return *m_services.profile; }

  Services m_services;
  std::unique_ptr<CProfile> m_ownProfile;
  CCommandRegistry* m_commands = nullptr;
  CCommandMap m_handlers;
  CCommandTarget* m_appTarget = nullptr;
  QMdiArea* m_mdi = nullptr;
  QToolBar* m_mainBar = nullptr;
  QToolBar* m_formatBar = nullptr;
  QToolBar* m_editBar = nullptr;
  QToolBar* m_barChartBar = nullptr;
  QComboBox* m_formCombo = nullptr;
  QLineEdit* m_question = nullptr;
  QPushButton* m_ask = nullptr;
  std::vector<QToolButton*> m_helpButtons;
  QWidget* m_helpSpacer = nullptr;
  std::vector<QLabel*> m_panes;     // panes 1-6
  QPointer<CPertDoc> m_statusPlan;  // the plan whose figures the panes show
  QTimer* m_idle = nullptr;
  int m_editBarPosition = 0;
  int m_lookId = 216;
  bool m_ownsUserFiles = false;
  bool m_disabledTipShown = false;
  bool m_destroyed = false;
  bool m_created = false;
};
