// Texts the views and their dialogs show; the tests check them through the same names.
#pragma once

inline constexpr char kPasswordLabel[] = "密码:";
inline constexpr char kOkButtonText[] = "确定";
inline constexpr char kCancelButtonText[] = "取消";
