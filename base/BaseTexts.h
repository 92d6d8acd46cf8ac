// Texts the shared helpers show the user; the tests check them through the same names.
#pragma once

// A folder of the program could not be made: %1 is the folder.
inline constexpr char kCreateFolderFailedText[] = "创建路径\"%1\"失败！";
