// Texts the document file roads and the 7z container show the user; the tests check them
// through the same names.
#pragma once

inline constexpr char kSaveFailedText[] =
    "保存失败！建议稍作修改后重试，如还是失败，请联系客服处理。";
inline constexpr char kCannotCreateFileText[] = "无法创建要保存的文件！";
inline constexpr char kOpenFailedText[] = "ndx文件打开失败！";
// %1 the largest size the program opens, in megabytes.
inline constexpr char kFileTooLargeText[] = "ndx文件过大，无法打开！文件不能超过%1 MB。";
// %1 the parser's error code, %2 the byte offset of the error.
inline constexpr char kFormatErrorText[] = "ndx文件格式有错！错误编码%1 位置%2";

// The container's own messages about the 7-Zip library.
inline constexpr char kNoLibraryText[] = "Can not load 7-zip library";
inline constexpr char kNoCreateObjectText[] = "Can not get CreateObject";
inline constexpr char kCannotOpenArchiveText[] = "Can not open archive file";
inline constexpr char kNoClassObjectText[] = "Can not get class object";
inline constexpr char kNoSetPropertiesText[] = "ISetProperties unsupported";
