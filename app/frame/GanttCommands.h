// The Gantt table's commands of a document window: record navigation, pages, the record
// commands (insert, delete, copy, cut, paste, modify), the sorts, each with its update rule. The
// record commands that change the plan pass the edit door, so each leaves one undo step.
#pragma once

#include <functional>

class CCommandMap;
class CPertDoc;
class IUndoSeam;

namespace ganttcmd {

// Adds the handlers to the window's map. `undo` gives the undo seam of the window's network
// view (null when it has none); `beep` sounds the system beep of a command that cannot act.
void Register(CCommandMap& map, CPertDoc& doc, std::function<IUndoSeam*()> undo,
              std::function<void()> beep);

}  // namespace ganttcmd
