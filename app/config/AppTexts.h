// Texts the shell shows the user and the words of its command line; the tests check them through
// the same names.
#pragma once

// File new while an empty plan is open (the blanks at both ends belong to the text).
inline constexpr char kEmptyDocumentOpenText[] = " 系统中已经有一个空文档，请从菜单窗口中选择它！ ";

// The recovery index named copies that were saved automatically and never saved by the user:
// %1 is the list of copies, one a line.
inline constexpr char kRecoveryCopiesText[] =
    "上次运行时有未保存的文件，系统为它们保留了自动保存的副本：\n%1\n是否现在打开这些副本？";

// The document template's strings: the document type name, the file type, the filter name, the
// extensions and the registry file type, as the template shows them at every time but while the
// open dialog runs, and while it runs (legacy plans listed too).
inline constexpr char kDocStrings[] =
    "\nNodrix\nPERT网络图文件\nPERT网络图文件(*.ndx)\n.ndx\nnodrixfile";
inline constexpr char kDocStringsOpen[] =
    "\nNodrix\nPERT网络图文件\nPERT网络图文件(*.ndx;*.pet)\n.ndx;."
    "pet\nnodrixfile\nnodrixfile\nnodrixfile";

// The about box: %1 is the product's name, %2 its version.
inline constexpr char kAboutText[] = "%1\n版本 %2";

// Labels of the application's commands as they report to the usage hook.
inline constexpr char kActionNewFile[] = "NewFile";
inline constexpr char kActionOpenFile[] = "OpenFile";
inline constexpr char kActionRecover[] = "恢复未存的文件";
inline constexpr char kActionLearningVideos[] = "学习视频";
inline constexpr char kActionOperationManual[] = "操作手册";
inline constexpr char kActionFeedback[] = "问题反馈";
inline constexpr char kActionUserCommunity[] = "用户社区";
inline constexpr char kActionSampleProjects[] = "经典案例";
inline constexpr char kActionContactUs[] = "联系我们";

// What `nodrix --help` prints.
inline constexpr char kUsageText[] =
    "Usage: nodrix [switches] [FILE]\n"
    "Opens the plan FILE (.ndx, or a legacy .pet) in Nodrix.\n"
    "\n"
    "Switches start with '/' or '-' and are read without regard to case:\n"
    "  -VaRod          start with one new, empty plan when no FILE is named\n"
    "  -Embedding      start as the hidden automation server (also -Automation)\n"
    "  -Register       write the automation service's D-Bus activation and interface files\n"
    "                  and exit\n"
    "  -Unregister     remove those files and exit\n"
    "  --quit-after MS close the main window after MS milliseconds\n"
    "  --help          print this text and exit\n";

// An option of the command line that the program does not know: %1 is the option.
inline constexpr char kUnknownOptionText[] = "nodrix: unknown option '%1'\n";

// The frames: the clock refusal, toolbar titles, the help bar and the placeholder panes.
namespace apptext {

inline constexpr char kClockOutOfRange[] = "请将系统日期设定到当前日期 !";
inline constexpr char kEditToolbarTitle[] = "编辑";
inline constexpr char kBarToolbarTitle[] = "横道";
inline constexpr char kFormatToolbarTitle[] = "网络图";
inline constexpr char kMainToolbarTitle[] = "网络图工具条";
inline constexpr char kAskButton[] = "我要问";
inline constexpr char kVideosTip[] = "学习视频";
inline constexpr char kManualTip[] = "使用手册";
inline constexpr char kContactTip[] = "联系我们";
inline constexpr char kNetworkPlaceholder[] = "网络图";
inline constexpr char kOverviewPlaceholder[] = "整图";
inline constexpr char kIndexPlaceholder[] = "横道图表格";
inline constexpr char kBarPlaceholder[] = "横道图";

// The status tips of the commands this version has no dialog or no function for.
inline constexpr char kNoSuchDialogTip[] = "此版本没有该对话框";
inline constexpr char kNoSuchFunctionTip[] = "此版本不提供该功能";

// The floor progress chart chosen for a plan with fewer than two work types.
inline constexpr char kFloorChartNeedsWorkTypes[] =
    "楼层形象进度图按工作类型划分楼层，至少需要两个工作类型。请先设置工作类型。";

}  // namespace apptext
