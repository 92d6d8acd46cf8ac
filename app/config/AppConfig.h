// The program's configuration: its names on the desktop and on the session bus and the addresses
// of the maker's web pages, each an https address; the name and version of the product come from
// the build. The instance name's stem and the cloud roots are automation's
// (automation/AutomationConfig.h).
#pragma once

namespace appconfig {

// The profile's organisation key and the application title under it.
inline constexpr char kRegistryKey[] = "KorvaneTech";
inline constexpr char kAppTitle[] = "Korvane·Lumeth网络计划2018";
// The profile of the program path, written at exit for other programs to find.
inline constexpr char kProgramPathProfile[] = "nodrix";
inline constexpr char kDisplayName[] = "Nodrix";
// The language of the program's texts; Qt's own dialogs and buttons are shown in it too.
inline constexpr char kUiLanguage[] = "zh_CN";

// The automation service's name on the session bus and its activation file's stem.
inline constexpr char kBusName[] = "com.korvanetech.Nodrix";

// The maker's web pages that the help commands open.
inline constexpr char kLearningVideosUrl[] = "https://www.korvanetech.com/nodrix/videos";
inline constexpr char kOperationManualUrl[] = "https://help.korvanetech.com/nodrix/manual";
inline constexpr char kFeedbackUrl[] = "https://www.korvanetech.com/nodrix/feedback";
inline constexpr char kUserCommunityUrl[] = "https://bbs.korvanetech.com/nodrix";
inline constexpr char kSampleProjectsUrl[] = "https://www.korvanetech.com/nodrix/samples";
inline constexpr char kContactUsUrl[] = "https://www.korvanetech.com/contact";

}  // namespace appconfig
