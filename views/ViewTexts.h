// The texts the views show, each once.
#pragma once

namespace viewtext {

// Closing a window while its plan is being saved in the background.
inline constexpr char kAutosaveWaitText[] = "文档正在被自动保存，完成后会自动关闭。";
// The print preview could not start.
inline constexpr char kCommandFailedText[] = "命令失败。";
// Fit to paper in the bar network.
inline constexpr char kGanttUnsupportedText[] = "甘特图不支持此功能！";

// Print scale modes, in the order of the preview's combo box; the index is the mode.
inline constexpr const char* kPrintScaleModeTexts[] = {"无缩放", "铺满纸张", "按宽度适应纸张",
                                                       "按高度适应纸张"};
// The calendar page's title.
inline constexpr char kCalendarPrintTitle[] = " 工 程 日 历 ";

// Usage events of the print commands.
inline constexpr char kActionPrint[] = "打印";
inline constexpr char kActionPrintPreview[] = "打印预览";
inline constexpr char kActionPageSetup[] = "打印设置";
inline constexpr char kActionFitToPaper[] = "按纸张调整图幅";

// Preview toolbar.
inline constexpr char kPreviewPrint[] = "打印(&P)...";
inline constexpr char kPreviewNext[] = "下页(&N)";
inline constexpr char kPreviewPrev[] = "上页(&V)";
inline constexpr char kPreviewZoomIn[] = "放大(&I)";
inline constexpr char kPreviewZoomOut[] = "缩小(&O)";
inline constexpr char kPreviewFitToPaper[] = "按纸张调整图幅";
inline constexpr char kPreviewPageSetup[] = "打印设置";
inline constexpr char kPreviewClose[] = "关闭(&C)";
inline constexpr char kPreviewTitle[] = "打印预排";

}  // namespace viewtext
