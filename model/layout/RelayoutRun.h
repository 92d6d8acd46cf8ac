// One relayout in two steps, for an edit that looks at the positions before the relayout ends.
//
// Positions normalises the rows, fills the day table and gives the nodes, the milestones and
// (form 0) the works their x; the run keeps the nodes' x and row ranges until Finish. Finish
// sizes the margins, assigns the node rows, puts everything into the nodes and then into the
// works, which compute their rectangles. CPertDoc::Relayout is Positions then Finish.
//
// When the edit moves works to other rows after Positions (it opens a row for a new work that
// meets another), ReadRows takes the rows again and Positions runs again before Finish. That ends
// as a whole relayout, the row change and a second whole relayout end. Of what a first Finish
// writes, the second one writes everything again for the same works (the x and visibility of
// the works, the margins; the rectangles are computed from the nodes), except the node rows: a
// node keeps its row when no work offers one. Those of the first positions are assigned only
// when the node rows of Finish do not follow from the works alone (a node keeps its row where no
// work at it offers one, and the end node rows start from the first and the last node's), which
// the pass tells; ReadRows keeps what they need. The rows reach the x only through which row ranges
// of two nodes meet: the second Positions takes the row ranges again and keeps the x of the first
// when every two ranges still meet as they did (an opened row mostly moves whole rows apart).
// After OpenRowAt the ranges follow the move of the rows, but at the nodes of the work the row
// was opened for, and only those are compared with every range.
#pragma once

#include <memory>
#include <vector>

class CPertDoc;

namespace network {
struct WorkTable;
}

namespace layout {

class RelayoutRun {
 public:
  // Reads the works (one sweep over them).
  explicit RelayoutRun(CPertDoc& doc);
  ~RelayoutRun();
  RelayoutRun(const RelayoutRun&) = delete;
  RelayoutRun& operator=(const RelayoutRun&) = delete;

  void Positions();
  // Takes the rows of the works again after they changed (keeping what the node rows of the
  // positions taken need).
  void ReadRows();
  // CPertDoc::InsertRowAt and ReadRows in one: the node rows as ReadRows assigns them, then the
  // row opened on the works and on the run's table at once (the table's rows are the works' own
  // after Positions).
  void OpenRowAt(int index, int lower);
  void Finish();

  // The works as read, their rows as the last Positions left them; and the node x the last
  // Positions gave (the nodes take them in Finish).
  const network::WorkTable& Works() const;
  const std::vector<int>& NodeX() const;
  // How often Positions took the x (a second Positions that keeps them does not count).
  int XTakings() const;
  // How often Finish assigned the node rows of the first positions before its own.
  int EarlierRowPasses() const;
  // How often Positions took the row ranges of the nodes from the move of one opened row
  // rather than from all works.
  int MovedRanges() const;

 private:
  void AssignRowsOfPositions();
  void AssignEarlierRows();

  struct State;
  CPertDoc& doc_;
  // The arrays of the last run on this thread, lent to the next one (base/ThreadSpare.h): the
  // relayout after every edit of a large plan then neither allocates them nor meets fresh pages.
  std::unique_ptr<State> state_;
};

}  // namespace layout
