// The rows of the bar strip: rebuilt whenever a document window turns to the bar-chart format
// or shows the bar network, so the strip lists the works as they are now.
#pragma once

class CPertDoc;

namespace bars {

// Normalises the Gantt order and lists the visible works in it, a group once through its first
// member. With at least one row, the first row's work becomes current, on the first page of the
// bar chart, and the index view shows from the first row with the first row current.
void RefreshBarRows(CPertDoc& doc);

}  // namespace bars
