// The progress commands of the document: showing the forecast schedule instead of the plan,
// clearing every front line with the actual values behind them, and resetting completion rates
// that may contradict the actual starts.
//
// Each command that changes the plan goes through the edit door: the undo snapshot first (in the
// undo list the caller hands over, the network view's), then the change, the schedule and the
// relayout, and then the one modified mark and redraw of every view.
#include <QByteArray>
#include <QString>

#include "base/JsonWriter.h"
#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "model/ModelTexts.h"
#include "model/document/CommandState.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/schedule/WorkInfoCard.h"
#include "model/settings/PertProp.h"
#include "model/undo/EditDoor.h"

void CPertDoc::OnToggleForecast() {
  const bool wasForecast = forecast_flag != 0;
  forecast_flag = wasForecast ? 0 : 1;
  LogUsageEvent(wasForecast ? QByteArray("显示计划进度") : QByteArray("显示实际预测进度"),
                QByteArray());
  // The computation leaves the flag as it finds it, and its second pass is the one the flag
  // names: the works now show that schedule.
  ComputeSchedule();
  Relayout();
  SetModifiedAndUpdate();
}

CommandState CPertDoc::OnUpdateToggleForecast() const {
  return CommandState{refresh_sel == 1, forecast_flag != 0};
}

void CPertDoc::OnClearFrontLines(IUndoSeam* undo) {
  LogUsageEvent(QByteArray("清除所有前锋线"), QByteArray());
  if (AfxMessageBox(QString::fromUtf8(kClearFrontLinesText), win::MB_OKCANCEL) != win::IDOK) return;
  CEditDoor(*this, undo).Apply([this] {
    // Progress control goes off and the status line returns to the project start. The forecast
    // display goes off with it, so that the schedule shown and the (now disabled) toggle agree.
    if (pert_prop) pert_prop->front_line_flag = 0;
    refresh_sel = 0;
    forecast_flag = 0;
    current_time = last_current_time = time_base().gczero_time;
    progresses.clear();

    for (size_t i = 1; i < tasks.size(); ++i) {
      CPertJob* work = tasks[i];
      work->last_plan_start_time = work->last_plan_stop_time = -1;
      work->real_start_time = work->real_stop_time = -1;
      work->leave_time = -1;
      work->job_status = 0;
      work->ClearProgressRecords();
    }
    for (CPertGroup* group : groups) group->SyncFromMembers(nullptr);

    ComputeSchedule();
    Relayout();
    return true;
  });
}

void CPertDoc::OnCheckCompletionRates(IUndoSeam* undo) {
  LogUsageEvent(QByteArray("检查工作完成率"), QByteArray());
  bool anyRate = false;
  for (size_t i = 1; i < tasks.size() && !anyRate; ++i) anyRate = tasks[i]->done_rate > -1;
  if (!anyRate) return;
  if (AfxMessageBox(QString::fromUtf8(kFixCompletionRatesText), win::MB_YESNO) != win::IDYES)
    return;
  CEditDoor(*this, undo).Apply([this] {
    for (size_t i = 1; i < tasks.size(); ++i) {
      CPertJob* work = tasks[i];
      work->real_start_time = work->real_stop_time = -1;
      work->done_lastrate = work->done_lockrate = work->real_lockdone = 0;
      work->done_thisrate = work->real_done = work->real_thisdone = 0;
      work->done_rate = -1;
    }
    // The actual starts changed, so the schedule does, and the plan has to be saved again.
    ComputeSchedule();
    Relayout();
    return true;
  });
}

QByteArray CPertDoc::BuildControlStateJson() const {
  JsonWriter out;
  out.StartObject();
  out.Member("操作前管控状态", refresh_sel);
  out.Member("超期提示显示", pert_prop ? pert_prop->date_gap : 0);
  out.Member("计划变动显示", pert_prop ? pert_prop->show_diff : 0);
  out.Member("超期提示里程碑数量", static_cast<int>(ProjectEndMilestones(*this).size()));
  out.EndObject();
  return out.Take();
}
