// A group (job_type 2): consecutive works of one row shown and scheduled as one unit. It spans
// from the start node of its first member to the end node of its last, takes its times from
// the members and shows one name for all of them. The document owns its groups; a group does
// not own its members, which stay in the works list.
#pragma once

#include <vector>

#include "base/OwnerList.h"
#include "model/elements/PertWork.h"

class CPertJob;

class CPertGroup : public CPertWork {
 public:
  // Kind 2, no members, visible, the document's default font (DefaultFontFor), own font, colour
  // and width off, duration 0.
  CPertGroup();
  explicit CPertGroup(CPlanContext* document);
  // A group of the given works under the document's next free group number.
  CPertGroup(CPlanContext* document, const std::vector<CPertWork*>& works);
  // Empties the member list without touching the members.
  ~CPertGroup() override;

  static std::unique_ptr<CObject> CreateObject();

  // ---- overrides ----
  // Spans the members' rectangles on the group's row.
  void CalcRect() override;
  bool DrawElement(CDC* dc, const RECT& clip, int plain) override;
  // Its ends at its first member's start node and its last member's end node, as the network
  // pass places it before drawing its texts.
  void PlaceOverNodes();
  void DrawMarks(CDC*) override {}
  void DrawInfoBox(CDC*, int, int, int, int, int) override {}
  void DrawMixedForm(CDC*, int) override {}
  void DrawSecondSingleCodeForm(CDC*, int) override {}
  void DrawSingleCodeForm(CDC*, int) override {}
  // Moves the group and every member by the move of the top-left corner.
  bool SetRect(const RECT& rect) override;
  bool RecalcProgress(int) override { return false; }
  // The work record with the member ids in the id field and the outer neighbours' ids.
  void ExportRecord(WorkExportRecord& record, const WorkLinks* links = nullptr) override;

  // First member: the smallest start node index; last member: the largest end node index (the
  // earliest of equals). A group without members keeps its ends.
  void UpdateEnds();
  // Takes nodes and row from the ends, marks every member as belonging to this group and
  // takes the members' values (SyncFromMembers with the first member).
  void RelinkMembers();
  // Times, duration, remaining time and status from the members; when `source` is the first
  // member also its style and texts.
  void SyncFromMembers(CPertWork* source);
  // Lengthens the last member's computed finish and the group's duration by `minutes`.
  void ExtendLastMember(int minutes);

  std::vector<CPertWork*> members;  // not owned, in joining order
  CPertWork* first_member = nullptr;
  CPertWork* last_member = nullptr;

 private:
  // The ends are members of the group (they may be stale after the list was edited).
  bool EndsValid() const;
};

// Every member loses its group and gets group id -1; the member list is emptied. The caller
// takes the group out of the document's group list and deletes it.
void DissolveGroup(CPertGroup& group);

// Every work from index 1 on whose group id is the number of a group joins that group (every
// such group, in group order) as its next member.
void JoinWorksToGroups(const OwnerList<CPertGroup>& groups, const OwnerList<CPertJob>& works);

// The smallest group number from 1 that no group of the document uses.
int NextFreeGroupNumber(const CPlanContext* doc);
