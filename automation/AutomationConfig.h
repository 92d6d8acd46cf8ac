// The fixed names and addresses of the automation side: the stem of the instance name (the name
// of the single-instance hand-over and of the outside components) and the roots of the cloud
// services. Every address is an https root without a trailing slash.
#pragma once

namespace automationconfig {

// The instance name's stem; development and beta builds add kBetaSuffix.
inline constexpr char kInstanceStem[] = "Nodrix";
inline constexpr char kBetaSuffix[] = "_beta";

// Roots of the product's own cloud service (development, beta, production) and of the other
// product's platform.
inline constexpr char kNodrixCloudDevRoot[] = "https://dev-cloud.korvanetech.com";
inline constexpr char kNodrixCloudBetaRoot[] = "https://beta-cloud.korvanetech.com";
inline constexpr char kNodrixCloudRoot[] = "https://cloud.korvanetech.com";
inline constexpr char kCastrelCloudRoot[] = "https://castrel.korvanetech.com";

}  // namespace automationconfig
