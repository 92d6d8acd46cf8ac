// Texts the views show to the planner, in one place.
#pragma once

namespace viewtexts {
// Re-linking a work end.
inline constexpr char kCannotAdjust[] = "对不起，不合条件，不能这样调整！  ";
inline constexpr char kWrongLogic[] = "逻辑关系不对，不能连接！   ";
inline constexpr char kUngroupFirst[] = "对不起，这样调整逻辑关系不合适，请先解组！";
// Picture annotations.
inline constexpr char kPictureOpenFailed[] = "打开文件【%1】失败，错误码：%2";
inline constexpr char kPictureFileTooLarge[] =
    "您选择的图片【%1】过大，请压缩到文件大小在30M以下，并且分辨率在一千万像素以下！";
inline constexpr char kPictureUnreadable[] =
    "【%1】增加图片批注失败，请检查文件类型是否正确，以及图片是否被损坏！";
inline constexpr char kPictureFolder[] = "内置图片";
inline constexpr char kPictureFilter[] =
    "所有图片文件 (*.bmp *.dib *.jpg *.jpeg *.tif *.jpe *.jfif *.tiff *.png *.ico *.gif *.emf "
    "*.wmf);;所有文件 (*.*)";
}  // namespace viewtexts
