#include "app/frame/GanttCommands.h"

#include <QByteArray>

#include "app/frame/CommandIds.h"
#include "app/frame/CommandTarget.h"
#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/gantt/GanttTable.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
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

// The document's menu commands that only report themselves (a usage action) or do nothing.
struct QuietCommand {
  int id;
  const char* action;  // null: no report
};

constexpr QuietCommand kQuietCommands[] = {
    {33126, "查找-横道图"},     // find a work
    {33132, "编码"},            // sort by work code
    {33120, nullptr},           // filter
    {33129, nullptr},           // store or load the sort
    {33348, nullptr},           // cloud server settings
    {33315, nullptr},           // show plan differences
    {33307, nullptr},           // show overdue hints
    {33306, nullptr},           // history versions
    {33310, nullptr},           // straighten the front line
    {33309, nullptr},           // set the front line
    {33338, nullptr},           // cloud plans
    {33308, nullptr},           // plan change analysis
    {33312, nullptr},           // progress change analysis
    {33311, nullptr},           // progress comparison
    {33194, "数据库定位设置"},  // database location
    {33193, nullptr},           // network database
    {33187, nullptr},           // work dictionary database
    {33186, nullptr},           // quota database
    {33110, nullptr},           // resource database
    {33111, "资源表设置"},      // resource table settings
    {32773, "日历设置"},        // calendar settings
    {33253, nullptr},           // floor settings
    {1214, nullptr},            // project properties
    {33039, nullptr},           // network properties
};

}  // namespace

void Register(CCommandMap& map, CPertDoc& doc, std::function<IUndoSeam*()> undo,
              std::function<void()> beep) {
  for (const CommandOf& c : kCommands) {
    const TableCommand command = c.command;
    const bool changesPlan = c.changesPlan;
    map.On(
        c.id,
        [&doc, undo, beep, command, changesPlan](int) {
          const auto edit = [](CPertJob& work) { return PropertySteps().EditWork(work); };
          Outcome outcome = Outcome::kNothing;
          if (changesPlan) {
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
  for (const QuietCommand& q : kQuietCommands) {
    const char* action = q.action;
    map.On(
        q.id,
        [action](int) {
          if (action) LogUsageEvent(QByteArray(action), QByteArray());
        },
        [&doc](int id) {
          const CPertProp& p = *doc.pert_prop;
          if (id == 33315) return CommandState{true, p.show_diff != 0};
          if (id == 33307) return CommandState{true, p.date_gap != 0};
          if (id == 33253)
            return CommandState{FormOf(p.pert_mode) == DiagramForm::kFloorProgress, false};
          return CommandState{true, false};
        });
  }
}

}  // namespace ganttcmd
