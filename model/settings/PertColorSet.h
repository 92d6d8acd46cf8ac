// A set of 32 colours, one per drawing-element kind: the screen set, the print set and the
// document's current set (a copy of one of the two).
#pragma once

#include <array>

#include "base/Json.h"
#include "base/WinTypes.h"

class CPertColorSet {
 public:
  // Numbers of the colours that have a meaning of their own (the others are spare slots).
  enum : int {
    kTimeVertLine = 0,
    kUnoverJob = 1,
    kUnoverKeyJob = 2,
    kNodeBar = 5,  // pen kinds 16 and 32
    kFrame = 7,
    kBackground = 8,
    kMilestone = 9,
    kAnnoBorder = 10,
    kAssistantJob = 11,
    kProgressLine = 12,
    kVirtualJob = 13,
    kHungJob = 14,
    kTable = 15,
    kFreeTime = 16,
    kFrozenTime = 17,
    kWorkFont = 18,
    kNumFont = 19,
    kTitleFont = 20,
    kScriptFont = 21,
    kScript1Font = 22,
    kTableFont = 23,
    kJobTypeFont = 24,
    kSrcFont = 25,
    kSrcLabelFont = 26,
    kSrcSum = 27,
    kSrcDist = 28,
    kSrcSS = 29,
    kDottedLine = 30,  // pen kind 29
    kAnnotationFont = 31,
  };
  static constexpr int kCount = 32;

  CPertColorSet() { colors.fill(0); }

  // Default colours of the screen set; colour 30 has no default and keeps its value.
  void SetScreenDefaults();
  // Default colours of the print set; colour 10 has no default and keeps its value.
  void SetPrintDefaults();

  // Appends the colour-set members (28 unsigned numbers) to `object`.
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  // Reads a colour-set object; absent members read as 0 or take their fallbacks, and a value
  // that is not an object reads as an empty object. Colours 3-6 and 30 are never read.
  void ReadJson(const JsonValue& object);

  COLORREF operator[](int index) const { return colors.at(static_cast<std::size_t>(index)); }

  std::array<COLORREF, kCount> colors{};
  friend bool operator==(const CPertColorSet&, const CPertColorSet&) = default;
};
