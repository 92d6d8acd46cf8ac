// The Gantt table's commands over a document: moving through the records and pages, inserting,
// deleting, copying, cutting and pasting a record, modifying the current work and the three
// sorts, with whether each can act now. A run over the document made for one command, as the
// Gantt rows are; it keeps nothing between calls (the document's Gantt state keeps the rest).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "model/document/CommandState.h"

class CPertDoc;
class CPertJob;

namespace gantt {

// The commands of the Gantt table.
enum class TableCommand {
  kFirstRecord,
  kNextRecord,
  kPreviousRecord,
  kLastRecord,
  kPreviousPage,
  kNextPage,
  kInsert,
  kDelete,
  kCopy,
  kCut,
  kPaste,
  kModify,
  kSortByStart,
  kSortByFinish,
  kSortByLinks,
  kSortByRelation,
};

// What a command did: acted (or asked and was answered), nothing to do, or refused with the
// system beep, which the caller sounds.
enum class Outcome { kDone, kNothing, kBeep };

// The row of the row-changed notice that means every row moved.
inline constexpr int kAllRows = 0xFFFF;

class GanttTable {
 public:
  explicit GanttTable(CPertDoc& doc) : doc_(doc) {}

  // Record navigation through the index view's page (the bar-chart format).
  Outcome FirstRecord();
  Outcome NextRecord();
  Outcome PreviousRecord();
  Outcome LastRecord();
  // The previous and the next page: of the bar chart in the network layout, of the index view
  // in the bar-chart format.
  Outcome PreviousPage();
  Outcome NextPage();

  // The record commands. Delete asks first; `Modify` runs the work's property step (`edit`),
  // which answers whether the planner confirmed it.
  Outcome Insert();
  Outcome Delete();
  Outcome Copy();
  Outcome Cut();
  Outcome Paste();
  Outcome Modify(const std::function<bool(CPertJob&)>& edit);

  // The sorts: by computed start (then finish), by computed finish (then start), by the orders
  // given by hand; the sort by links is refused with a message.
  Outcome SortByStart();
  Outcome SortByFinish();
  Outcome SortByLinks();
  Outcome SortByRelation();

  // Runs a command by its value (Modify with the given property step).
  Outcome Run(TableCommand command, const std::function<bool(CPertJob&)>& edit = {});

  // Whether the command can act in the current layout, and its check mark: on while the
  // command runs (during its dialogs).
  CommandState State(TableCommand command) const;

  CPertDoc& document() const { return doc_; }

 private:
  bool NetworkLayout() const;
  bool BarFormShown() const;
  // The current row is a listed row the record commands may act on.
  bool CurrentRowListed() const;
  // Where a new or pasted work goes: its index in the works list.
  int InsertionIndex(CPertJob*& current) const;
  // Puts `work` into the works list at `index` as the work of the current row's place.
  void PlaceNewWork(std::unique_ptr<CPertJob> work, int index, CPertJob* current);
  void FinishListChange();
  Outcome Sort(int code, const char* action, bool normalise,
               std::int64_t (*key)(const CPertDoc& doc, int index));

  CPertDoc& doc_;
};

}  // namespace gantt
