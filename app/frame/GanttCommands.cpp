/*
 * Binds each table command id to a handler and to an update rule that asks gantt::GanttTable for
 * the command's state. The handler runs the matching table command on the document. Commands that
 * change the plan run inside CEditDoor::Apply, whose step reports success only when the outcome is
 * kDone; the others run directly. An outcome of kBeep sounds the beep when one was given.
 */
#include "app/frame/GanttCommands.h"

#include <QByteArray>

#include "app/frame/CommandIds.h"
#include "app/frame/CommandTarget.h"
#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/gantt/GanttTable.h"
#include "model/undo/EditDoor.h"
#include "views/tools/PropertySteps.h"

namespace ganttcmd {
namespace {

using gantt::Outcome;
using gantt::TableCommand;

struct CommandOf {
  int id;
  TableCommand command;
  bool changesPlan;  // passes the edit door
};

// The Edit menu's delete and the record delete run the same table command.
constexpr CommandOf kCommands[] = {
    {cmd::kFirstRecord, TableCommand::kFirstRecord, false},
    {cmd::kNextRecord, TableCommand::kNextRecord, false},
    {cmd::kPreviousRecord, TableCommand::kPreviousRecord, false},
    {cmd::kLastRecord, TableCommand::kLastRecord, false},
    {cmd::kGanttPreviousPage, TableCommand::kPreviousPage, false},
    {cmd::kGanttNextPage, TableCommand::kNextPage, false},
    {cmd::kInsertRecord, TableCommand::kInsert, true},
    {cmd::kDeleteRecord, TableCommand::kDelete, true},
    {cmd::kEditDelete, TableCommand::kDelete, true},
    {cmd::kEditCopy, TableCommand::kCopy, false},
    {cmd::kEditCut, TableCommand::kCut, true},
    {cmd::kEditPaste, TableCommand::kPaste, true},
    {cmd::kModifyWork, TableCommand::kModify, true},
    {cmd::kSortByStart, TableCommand::kSortByStart, true},
    {cmd::kSortByFinish, TableCommand::kSortByFinish, true},
    {cmd::kSortByLinks, TableCommand::kSortByLinks, false},
    {cmd::kSortByRelation, TableCommand::kSortByRelation, true},
};

// Finding a work of the bar chart only reports itself: no menu or button raises it.
constexpr int kFindInBars = 33126;

}  // namespace

void Register(CCommandMap& map, CPertDoc& doc, std::function<IUndoSeam*()> undo,
              std::function<void()> beep) {
  for (const CommandOf& c : kCommands) {
    const TableCommand command = c.command;
    const bool changesPlan = c.changesPlan;
    // The document is captured by reference, so the map must not outlive it.
    map.On(
        c.id,
        [&doc, undo, beep, command, changesPlan](int) {
          const auto edit = [](CPertJob& work) { return PropertySteps().EditWork(work); };
          Outcome outcome = Outcome::kNothing;
          if (changesPlan) {
            // undo is called each time the command runs, so the door gets the seam that is current
            // at that moment, or null.
            CEditDoor(doc, undo ? undo() : nullptr).Apply([&] {
              outcome = gantt::GanttTable(doc).Run(command, edit);
              return outcome == Outcome::kDone;
            });
          } else {
            outcome = gantt::GanttTable(doc).Run(command, edit);
          }
          if (outcome == Outcome::kBeep && beep) beep();
        },
        [&doc, command](int) { return gantt::GanttTable(doc).State(command); });
  }
  // This entry has no update rule, so it reports enabled and unchecked; it only logs a usage
  // event.
  map.On(kFindInBars, [](int) { LogUsageEvent(QByteArrayLiteral("查找-横道图"), QByteArray()); });
}

}  // namespace ganttcmd
