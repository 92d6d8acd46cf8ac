// Command ids of the menus, toolbars and accelerators. The ids stay the ones the document
// windows, the views and the automation side already use, so a command keeps its number
// wherever it is raised.
#pragma once

namespace cmd {

// File.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFilePrintMenu = 33190;  // the file menu's print: the diagram's preview
inline constexpr int kToolbarPrint = 33191;
inline constexpr int kPageSetup = 33192;
inline constexpr int kSettingsPageSetup = 33332;  // the settings menu's print setup: the same
inline constexpr int kPrinterSetup = 33209;
inline constexpr int kRecentFiles = 57616;  // 57616-57619: the entries of the recent files
inline constexpr int kRecentFileCount = 4;
inline constexpr int kCalendarPrint = 33177;  // the project calendar, a year a page
inline constexpr int kAppExit = 57665;
inline constexpr int kRecoverUnsaved = 33160;
// File > Export: a picture, a PDF page, the works as CSV and as a text table. 33328, the
// project-exchange file, has no export and stays disabled.
inline constexpr int kExportPicture = 33325;
inline constexpr int kExportPdf = 33326;
inline constexpr int kExportCsv = 33327;
inline constexpr int kExportProjectXml = 33328;
inline constexpr int kExportText = 33329;

// Edit.
inline constexpr int kEditDelete = 57632;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditSelectAll = 57642;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kFindReplace = 33026;
inline constexpr int kFormatBrush = 33335;  // a mode of the network view: its button stays down
inline constexpr int kZoomToRect = 33334;

// Edit tools: the first of the tool commands.
inline constexpr int kToolPointer = 33000;

// Frame and toolbars.
inline constexpr int kNetToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kFormatBar = 33098;
inline constexpr int kNetEditBar = 1242;
inline constexpr int kBarToolbar = 33048;
inline constexpr int kEditBarSide = 33229;
inline constexpr int kAskQuestion = 33237;
inline constexpr int kQuestionBox = 33236;
inline constexpr int kOpenFromOtherInstance = 33238;
inline constexpr int kLearningVideos = 33259;
inline constexpr int kOperationManual = 33260;
inline constexpr int kFeedback = 33261;
inline constexpr int kUserCommunity = 33262;
inline constexpr int kSampleProjects = 33263;
inline constexpr int kContactUs = 33321;
inline constexpr int kAppAbout = 57664;
inline constexpr int kFilePrintSetup = 57606;

// Help commands that open the online manual.
inline constexpr int kHelpCommands[] = {33227, 57666, 57668, 57669, 57670, 57671};

// Document window.
inline constexpr int kLayoutWhole = 33092;
inline constexpr int kLayoutOverview = 33093;
inline constexpr int kLayoutBarChart = 33095;
inline constexpr int kShowSplitLines = 33231;
inline constexpr int kToggleTimeRuler = 33113;
inline constexpr int kToggleDrawMode = 33114;
inline constexpr int kDiagramForm0 = 32900;  // 32900-32907: the eight diagram forms
inline constexpr int kDiagramFormCombo = 32924;
inline constexpr int kCurveMode0 = 33144;  // 33144-33146: the resource curve modes
inline constexpr int kFitToWindow = 33042;
// The Gantt table's layout (one line a row, or three stacked lines) and the language of the
// texts the diagrams draw (0 Chinese, 1 English, 2 Chinese then English, 3 English then Chinese).
inline constexpr int kBarTableOneLine = 33401;
inline constexpr int kLanguage0 = 33402;  // 33402-33405
// The plan's own commands: the time scale (horizontally) and the row height (vertically), each
// vertical one under two ids, and progress control.
inline constexpr int kStretchHorizontally = 33040;
inline constexpr int kCompressHorizontally = 33041;
inline constexpr int kStretchVertically[] = {33043, 33234};
inline constexpr int kCompressVertically[] = {33044, 33235};
inline constexpr int kGroupDisplay = 33331;
inline constexpr int kClearFrontLines = 33322;
inline constexpr int kToggleForecast = 33324;
// Progress control's switches of the overdue card and of the marks of plan differences.
inline constexpr int kShowOverdueHints = 33307;
inline constexpr int kShowPlanDifferences = 33315;
// The settings file: save the data folders, restore the stored ones, restore the defaults.
inline constexpr int kSaveSettings = 33116;
inline constexpr int kRestoreStoredSettings = 33117;
inline constexpr int kRestoreDefaultSettings = 33179;

// The Gantt table's commands: the records of the index view, the pages, the record commands
// and the sorts.
inline constexpr int kFirstRecord = 32769;
inline constexpr int kNextRecord = 32770;
inline constexpr int kPreviousRecord = 32771;
inline constexpr int kLastRecord = 32772;
inline constexpr int kInsertRecord = 32784;
inline constexpr int kDeleteRecord = 32775;
inline constexpr int kGanttPreviousPage = 32786;
inline constexpr int kGanttNextPage = 32787;
inline constexpr int kModifyWork = 33125;
inline constexpr int kSortByStart = 33103;
inline constexpr int kSortByFinish = 33104;
inline constexpr int kSortByLinks = 33105;
inline constexpr int kSortByRelation = 33184;

// Window menu.
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;
inline constexpr int kWindowSplit = 57653;

// Status panes by id.
inline constexpr int kPaneOperation = 163;

}  // namespace cmd
