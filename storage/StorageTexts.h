// Texts the document file roads and the 7z container show the user; the tests check them
// through the same names.
#pragma once

inline constexpr char kSaveFailedText[] =
    "保存失败！建议稍作修改后重试，如还是失败，请联系客服处理。";
inline constexpr char kCannotCreateFileText[] = "无法创建要保存的文件！";
// A save over a file that is read-only to the program.
inline constexpr char kReadOnlyTargetText[] =
    "要保存的文件是只读的，不能覆盖它！请用“另存为”把计划保存到其他文件。";
inline constexpr char kOpenFailedText[] = "ndx文件打开失败！";
// %1 the largest size the program opens, in megabytes.
inline constexpr char kFileTooLargeText[] = "ndx文件过大，无法打开！文件不能超过%1 MB。";
// %1 the parser's error code, %2 the byte offset of the error.
inline constexpr char kFormatErrorText[] = "ndx文件格式有错！错误编码%1 位置%2";

// What is wrong with a file the open road refuses: the second line under kOpenFailedText or
// kFormatErrorText.
inline constexpr char kCauseFolder[] = "所选的是一个文件夹，不是计划文件。";
inline constexpr char kCausePipe[] = "所选的不是普通文件，而是一个管道，不能作为计划文件打开。";
inline constexpr char kCauseDevice[] = "所选的不是普通文件，而是一个设备，不能作为计划文件打开。";
inline constexpr char kCauseSpecialFile[] = "所选的不是普通文件，不能作为计划文件打开。";
inline constexpr char kCauseNoReadPermission[] = "您没有读取这个文件的权限。";
inline constexpr char kCauseMissing[] = "文件不存在，或已被移走、删除。";
inline constexpr char kCauseReadError[] = "读取文件时出错，文件所在的磁盘或网络位置可能出了故障。";
inline constexpr char kCauseEmpty[] = "文件是空的，里面没有任何计划内容。";
inline constexpr char kCauseNotPlanText[] =
    "文件内容不是本程序的计划格式：文件可能已损坏，或者不是计划文件。";

// The container's own messages about the 7-Zip library.
inline constexpr char kNoLibraryText[] = "Can not load 7-zip library";
inline constexpr char kNoCreateObjectText[] = "Can not get CreateObject";
inline constexpr char kCannotOpenArchiveText[] = "Can not open archive file";
inline constexpr char kNoClassObjectText[] = "Can not get class object";
inline constexpr char kNoSetPropertiesText[] = "ISetProperties unsupported";
