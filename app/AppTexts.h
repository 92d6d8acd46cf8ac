// Texts of the application shell that the user sees, in the program's own words.
#pragma once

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

}  // namespace apptext
