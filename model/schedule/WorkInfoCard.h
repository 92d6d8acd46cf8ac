// What the card over the work under the mouse says: the work's baseline plan against its
// current plan (progress control off) or against its progress (on), column by column for start,
// duration and finish, with the difference of each in days. Computed apart from the painting so
// that every case can be checked as plain text and colour.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "base/WinTypes.h"

class CPertDoc;
class CPertJob;

struct WorkInfoCard {
  // The difference row of one column; nothing is drawn when `shown` is false.
  struct Difference {
    bool shown = false;
    COLORREF color = 0;
    QString label;  // "滞后", "提前", "延长" or "缩短", spaces as wide as the number, " 天"
    QString number;  // the days, padded
  };

  static constexpr COLORREF kLabelColor = RGB(67, 67, 44);
  static constexpr COLORREF kValueColor = RGB(45, 36, 29);
  static constexpr COLORREF kBehindColor = RGB(200, 27, 27);
  static constexpr COLORREF kAheadColor = RGB(12, 168, 12);

  // [row][column]: row 0 the baseline, row 1 the plan or the progress; columns start, duration,
  // finish. Labels end with a line break.
  std::array<std::array<QString, 3>, 2> labels;
  std::array<std::array<QString, 3>, 2> values;
  // The " 天" lines under the two duration labels; empty when the row has no duration.
  std::array<QString, 2> unit_lines;
  std::array<Difference, 3> differences;
};

// The card of the work: false (and nothing to draw) unless it is a work or a milestone with a
// baseline start.
bool ComputeWorkInfoCard(const CPertDoc& doc, const CPertJob& work, WorkInfoCard& card);

// The open terminal milestones that get a box of their own under the project-end box: every
// milestone with a requested finish and no actual finish whose end node starts nothing and ends
// only it, by requested finish, list order on a tie. Work indexes.
std::vector<int> ProjectEndMilestones(const CPertDoc& doc);

// The milestones with a requested finish and no actual finish whose end node `ends_alone` says
// starts nothing and ends only the milestone, by requested finish, list order on a tie. Work
// indexes.
std::vector<int> OpenTerminalMilestones(const CPertDoc& doc,
                                        const std::function<bool(std::size_t node)>& ends_alone);
