// Texts the views and their dialogs show to the planner, in one place; the tests check them
// through the same names.
#pragma once

inline constexpr char kPasswordLabel[] = "密码:";
inline constexpr char kOkButtonText[] = "确定";
inline constexpr char kCancelButtonText[] = "取消";

namespace viewtexts {
// Re-linking a work end.
inline constexpr char kCannotAdjust[] = "对不起，不合条件，不能这样调整！  ";
inline constexpr char kWrongLogic[] = "逻辑关系不对，不能连接！   ";
inline constexpr char kUngroupFirst[] = "对不起，这样调整逻辑关系不合适，请先解组！";
// The edit commands of the network view.
inline constexpr char kSelectOneWork[] =
    "请先选择一项工作(多选无效)，被粘贴的内容将作为该工作的后续。";
inline constexpr char kNoPasteIntoGroup[] = "对不起，不能粘贴工作到组中，请先解组！";
inline constexpr char kConfirmDeleteAnnotations[] = "确认删除所有选中的批注吗？";
// Picture annotations (the open failure is the model's kPictureOpenFailedText).
inline constexpr char kPictureFileTooLarge[] =
    "您选择的图片【%1】过大，请压缩到文件大小在30M以下，并且分辨率在一千万像素以下！";
inline constexpr char kPictureUnreadable[] =
    "【%1】增加图片批注失败，请检查文件类型是否正确，以及图片是否被损坏！";
inline constexpr char kPictureFolder[] = "内置图片";
inline constexpr char kPictureFilter[] =
    "所有图片文件 (*.bmp *.dib *.jpg *.jpeg *.tif *.jpe *.jfif *.tiff *.png *.ico *.gif *.emf "
    "*.wmf);;所有文件 (*.*)";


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
// The caption of the page of one calendar day's details.
inline constexpr char kDayInfoPageTitle[] = "每日详细情况";
// The calendar print's question: Yes previews the calendar, No prints it.
inline constexpr char kPreviewFirstQuestion[] = "  打印前需要预览一下吗 ？";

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

// Adding works with the mouse.
inline constexpr char kCannotAdd[] = "对不起，不合条件，不能添加！  ";
inline constexpr char kAddWrongLogic[] = "对不起，逻辑关系不对，该工作不能加入！";
inline constexpr char kMilestoneRefused[] = "对不起，不合条件，该里程碑不能加入！  ";
inline constexpr char kGroupReshapeConflict[] = "调整后的逻辑冲突，无法对工作组进行此调整！";
inline constexpr char kDividerOnRow[] = "该位置已有一个分割线说明，不能重叠加入！";
inline constexpr char kNoInsertInGroup[] = "对不起，在组内不能插入工作，请先解组！";
inline constexpr char kDoubleClickEditUsage[] = "双击编辑任务";
// The label box beside a work being drawn: its two column headings.
inline constexpr char kLabelStartEnd[] = "开始结束";
inline constexpr char kLabelDuration[] = "持续时间";
// The other edit tools.
inline constexpr char kCannotGroup[] = "对不起，该选择不能成组，请查阅帮助！";
inline constexpr char kNotFlowSection[] = "对不起，该选择不能成为流水基准段！   ";
inline constexpr char kNoSwapStarted[] = "注意，已完成或正在进行的工作不能交换！     ";
inline constexpr char kNoSwapGrouped[] = "注意，组件内的工作不能交换！     ";
inline constexpr char kNoSwapMilestone[] = "注意，里程碑不能交换！     ";
inline constexpr char kSwapDone[] = "成功地完成了交换！     ";
inline constexpr char kConfirmDeleteNode[] = "真的想删除该《竖线》吗？";
inline constexpr char kConfirmDeleteDivider[] = "真的想删除该分割线吗？";
inline constexpr char kConfirmDeleteGroup[] = "该工作属于一个组，删除它将等同删除组！";
inline constexpr char kConfirmDeleteWork[] = "真的想删除该工作 《%1》 吗？";
}  // namespace viewtexts
