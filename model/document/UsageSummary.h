// The summary of a plan that goes with the usage events of save, save as and print: one line of
// JSON with the page set-up, the display settings, the time scale, the legend, the node style,
// the resource curves, the Gantt table and the plan's size. The texts are written by the JSON
// writer, so names with quotes or backslashes keep the line valid JSON.
#pragma once

#include <QByteArray>
#include <cstdint>

class CPertDoc;

// What the summary reads outside the document: the moment it is taken (seconds since 1970), the
// height of the overview pane of the plan's window and the resource curve mode (0-2); and, for
// Save As, the format of the file written, which ends the summary as the member "格式".
struct UsageSummaryContext {
  std::int64_t now = 0;
  int overview_height = 0;
  int curve_mode = 0;
  const char* format = nullptr;
};

QByteArray BuildUsageSummaryJson(const CPertDoc& doc, const UsageSummaryContext& context);

// The buckets the summary reports the plan's size in: its duration in whole days and the size of
// its works list (works plus the project row).
const char* DurationBucket(int days);
const char* TaskCountBucket(int entries);
