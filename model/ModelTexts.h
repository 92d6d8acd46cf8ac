// Texts the plan document and its records show the user; the tests check them through the same
// names.
#pragma once

inline constexpr char kUntitledText[] = "无标题";
// %1 the document's title.
inline constexpr char kSaveChangesText[] = "是否保存对 %1 的更改?";
inline constexpr char kFileMissingText[] = "对不起，要打开的文件不存在，请检查路径是否有效！";
inline constexpr char kReadOnlyCannotSaveText[] = "本文件以只读方式打开，不能保存任何修改!";
inline constexpr char kIncompatibleVersionText[] = "此工程由不兼容版本的软件生成，无法打开。";
// What is wrong with a plan file whose content the reader refuses: the second line under the
// format message. %1 the most rows a plan may span, in ten thousands.
inline constexpr char kCauseTooManyRows[] = "计划的行数超出了本程序能处理的范围（最多%1万行）。";
// %1 the most works the program makes of a plan's links.
inline constexpr char kCauseTooManyWorks[] =
    "计划中的工作太多，超出了本程序能处理的范围（最多%1项）。";
inline constexpr char kCauseNodeOutOfRange[] = "计划中有节点的编号超出了范围，文件可能已损坏。";
inline constexpr char kCauseMissingNode[] = "计划中有工作连接到不存在的节点，文件可能已损坏。";
inline constexpr char kCauseWorkCycle[] =
    "计划中的工作首尾相连形成了循环，无法计算工期，文件可能已损坏。";
inline constexpr char kCauseNestedTooDeep[] =
    "文件中的数据嵌套得太深，不是计划数据，文件可能已损坏。";
inline constexpr char kCauseDamagedValue[] = "文件中有数据的类型或取值不对，文件可能已损坏。";
inline constexpr char kWarningCaption[] = "警告";
inline constexpr char kPasswordPromptText[] = "请输入您的密码";
inline constexpr char kReadOnlyOpenedText[] = "您现在以只读方式打开该文档！";
// Why a plan opened read-only without a password, below kReadOnlyOpenedText.
inline constexpr char kReadOnlyFileText[] =
    "这个计划文件是只读的，本程序不能写入它。如需修改，请先用“另存为”把计划保存到其他文件。";
// Follows the title of a read-only plan's window.
inline constexpr char kReadOnlyTitleMark[] = " [只读]";
inline constexpr char kWrongPasswordText[] = "输入的口令不正确！";
inline constexpr char kDamagedPasswordRecordText[] =
    "文件中的口令记录已损坏，无法核对口令，文件将以只读方式打开。";
inline constexpr char kPrintColoursText[] = "当前的颜色设置为显示色，系统将按打印色打印，继续吗？";
inline constexpr char kClearFrontLinesText[] =
    "确认清除所有历史前锋线及实际进度数据，并将统计时间线归位到项目开始时间？";
inline constexpr char kFixCompletionRatesText[] =
    "有工作实际开始状态或完成率可能不符合逻辑，需要系统自动改正吗?";

// Units of the resource curves and the cost accounts: counted events, money, heads, labour days.
inline constexpr char kCountUnitText[] = "次数";
inline constexpr char kMoneyUnitText[] = "元";
inline constexpr char kHeadcountUnitText[] = "人";
inline constexpr char kCounterHeadcountUnitText[] = "个";  // the head count in a work's counter
inline constexpr char kLabourDayUnitText[] = "人工日";

// Picture annotations.
inline constexpr char kPictureOpenFailedText[] = "打开文件【%1】失败，错误码：%2";
inline constexpr char kPictureTooLargeText[] =
    "您选择的图片【%1】分辨率过高，请压缩到一千万像素（%2x%3）以下!";
inline constexpr char kPictureEncodeFailedText[] = "图片编码失败，请检查内存是否足够！";
inline constexpr char kPictureStreamFailedText[] = "图片流数据转换失败！";
// %1 the picture file, %2 the limit in megabytes.
inline constexpr char kPictureOverBudgetText[] =
    "图片【%1】未插入：计划中的图片合计将超过内存上限（%2 MB），"
    "请压缩图片或删除部分图片后再插入！";
// %1 the limit in megabytes.
inline constexpr char kPicturesNotShownText[] =
    "本计划中的图片合计超过内存上限（%1 MB），部分图片未显示；"
    "这些图片仍保留在文件中，保存时不会丢失。";
inline constexpr char kSaveTextFailedText[] =
    "内存不足，无法生成要保存的内容，文件未保存，原文件保持不变！";

// Clipboard document and subnetwork files.
inline constexpr char kSubnetLoadTitle[] = "读入子网文件";
inline constexpr char kSubnetLoadFilter[] =
    "子网络计划文件 (*.ndx)|*.ndx|子网络计划文件(*.pet)|*.pet|All Files(*.*)|*.*||";
inline constexpr char kSubnetSaveTitle[] = "保存子网文件";
inline constexpr char kSubnetSaveFilter[] = "子网络计划文件 (*.ndx)|*.ndx|All Files(*.*)|*.*||";
inline constexpr char kDocumentOpenFailedText[] = "无法打开文档“%1”。";
// The failed saves of a file the document writes besides the plan (the settings file, a quota
// database): %1 the file.
inline constexpr char kInvalidFileNameText[] = "无法保存文档“%1”：文件名无效。";
inline constexpr char kDocumentSaveFailedText[] = "无法保存文档“%1”。";

// The tips of a time drag and of a split, drawn over the network while the mouse drags.
inline constexpr char kTipStartText[] = "开始时间";
inline constexpr char kTipFinishText[] = "结束时间";
inline constexpr char kTipDurationText[] = "持续时间";
// %d whole days.
inline constexpr char kSplitTotalText[] = "总持续时间 %d";
inline constexpr char kSplitBeforeText[] = "前 %d";
inline constexpr char kSplitAfterText[] = "后 %d";
inline constexpr char kUnexpectedFormatText[] = "意外的文件格式。";
// Why the plan took nothing from its cloud service.
inline constexpr char kCloudSyncNoReplyText[] = "未能从服务器同步实际完成数据，与服务器通信异常！";
inline constexpr char kCloudSyncRefusedText[] =
    "未能从服务器同步实际完成数据，服务器反馈状态为失败!";
inline constexpr char kCloudSyncMissingFieldText[] = "从服务器同步的反馈数据字段缺失";
inline constexpr char kCloudSyncFieldTypeText[] = "从服务器同步的反馈数据字段类型异常";
