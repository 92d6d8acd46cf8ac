/*
 * Tests for the work group (CPertGroup), which joins a chain of member works and takes its nodes,
 * row, texts, style, times, remaining time and status from its first and last members. The fixture
 * places works through PlanBuilder and lists groups in the document. Group() only fills the member
 * list, so tests call UpdateEnds, RelinkMembers or UpdateAllGroups before reading the ends or the
 * links back to the group. The tests also cover forming, joining and removing groups through the
 * document, moving, the rectangle, export records, JSON storage and whether a selection forms a
 * group.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/Json.h"
#include "common/CountingView.h"
#include "common/PlanBuilder.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::CountingView;

// The six kinds of start and finish times of a work: planned, requested, computed, forecast,
// actual and recorded.
constexpr int CPertWork::*kStartTimes[] = {
    &CPertWork::plan_start_time,     &CPertWork::ask_start_time,  &CPertWork::compute_start_time,
    &CPertWork::estimate_start_time, &CPertWork::real_start_time, &CPertWork::rec_start_time};
// Paired index by index with kStartTimes only so the relink test can give all twelve fields
// distinct values. The two lists need not match kind for kind.
constexpr int CPertWork::*kFinishTimes[] = {
    &CPertWork::compute_stop_time, &CPertWork::estimate_stop_time, &CPertWork::real_stop_time,
    &CPertWork::plan_stop_time,    &CPertWork::ask_stop_time,      &CPertWork::rec_stop_time};

class PertGroupTest : public ::testing::Test {
 protected:
  // The builder takes the new work as a unique_ptr and gives back only a raw pointer, so a test
  // must never delete what it returns. Row 2 is the default unless a test asks for another.
  CPertJob* Add(int id, int type, int from, int to, int row = 2) {
    CPertJob* work =
        testsupport::PlanBuilder(doc).Place(std::make_unique<CPertJob>(&doc, type), from, to, row);
    work->id = id;
    return work;
  }

  // Fills the member list directly. Member back-links, group ids and first and last members stay
  // unset until UpdateEnds, RelinkMembers or UpdateAllGroups runs.
  CPertGroup* Group(int id, const std::vector<CPertWork*>& members) {
    CPertGroup* group = doc.groups.emplace_back(&doc);
    group->id = id;
    group->members = members;
    return group;
  }

  // Declared before doc so that it is destroyed after it. Swapping the two members would destroy
  // the view first.
  CountingView view;  // outlives the document
  CPertDoc doc;
};

TEST_F(PertGroupTest, NewGroupDefaults) {
  CPertGroup group(&doc);
  EXPECT_EQ(group.job_type, 2);
  EXPECT_EQ(group.is_visible, 1);
  EXPECT_EQ(group.duration, 0);
  EXPECT_EQ(group.use_mayfont + group.use_mycolor + group.use_mywidth, 0);
  EXPECT_TRUE(group.font == doc.default_font);
  EXPECT_EQ(group.source_count, nullptr);
  EXPECT_TRUE(group.members.empty());
  // With no members there is nothing to recompute, so RecalcProgress reports no change.
  EXPECT_FALSE(group.RecalcProgress(0));
}

TEST_F(PertGroupTest, RelinkTakesNodesTextsAndTimesFromTheEnds) {
  CPertJob* first = Add(1, 0, 1, 2, 3);
  CPertJob* dummy = Add(2, 1, 2, 3, 4);
  CPertJob* last = Add(3, 4, 3, 4, 5);
  first->name = QStringLiteral("first");
  first->forign_name = QStringLiteral("First");
  first->work_code = QStringLiteral("F1");
  first->use_mycolor = 1;
  first->cr_text = 0x00112233;
  first->bar_type.color = 0x00445566;
  first->name_pos = 1;
  // Every start time of the first member and every finish time of the last one apart.
  for (int i = 0; i < 6; ++i) {
    // Each kind of time gets its own value, so a field copied from the wrong kind fails the loop
    // below.
    first->*kStartTimes[i] = 10 + i;
    last->*kFinishTimes[i] = 5000 + i;
  }
  first->duration = 1000;
  dummy->duration = 50;
  last->duration = 2000;
  last->name = QStringLiteral("last");

  // Joined in another order than the network's: the ends follow the node numbers.
  CPertGroup* group = Group(6, {last, first, dummy});
  // The ends follow node numbers, not list order. `first` (node 1→2) becomes the first member
  // though it is listed second, and `last` (3→4) becomes the last member.
  doc.UpdateAllGroups();
  EXPECT_EQ(group->first_member, first);
  EXPECT_EQ(group->last_member, last);
  // The start node comes from the first member and the end node from the last. The row comes from
  // the first member: 3, not the dummy's 4 or last's 5.
  EXPECT_EQ(group->pert_predot, 1);
  EXPECT_EQ(group->pert_postdot, 4);
  EXPECT_EQ(group->pert_row, 3);
  for (CPertWork* member : group->members) {
    EXPECT_EQ(member->group, group);
    EXPECT_EQ(member->group_id, 6);
  }
  EXPECT_EQ(group->name, QStringLiteral("first"));
  EXPECT_EQ(group->forign_name, QStringLiteral("First"));
  EXPECT_EQ(group->work_code, QStringLiteral("F1"));
  EXPECT_EQ(group->use_mycolor, 1);
  EXPECT_EQ(group->cr_text, 0x00112233u);
  EXPECT_EQ(group->bar_type.color, 0x00445566u);
  EXPECT_EQ(group->name_pos, 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(group->*kStartTimes[i], 10 + i) << "start time " << i;
    EXPECT_EQ(group->*kFinishTimes[i], 5000 + i) << "finish time " << i;
  }
  // 1000 from `first` plus 2000 from `last` is 3000. The dummy has kind 1 and its 50 is left out.
  EXPECT_EQ(group->duration, 3000);  // the virtual work does not count

  // Another source than the first member leaves style and texts alone.
  first->name = QStringLiteral("renamed");
  first->compute_start_time = 20;
  // With `last` as the source, times are still refreshed from the first member (20), but the name
  // stays as first copied.
  group->SyncFromMembers(last);
  EXPECT_EQ(group->name, QStringLiteral("first"));
  EXPECT_EQ(group->compute_start_time, 20);
}

TEST_F(PertGroupTest, EndsAreTheEarliestOfEqualNodes) {
  CPertJob* a = Add(1, 0, 1, 3);
  CPertJob* b = Add(2, 0, 1, 3);
  CPertGroup* group = Group(1, {b, a});
  // Both works run 1→3, so neither comes before the other. Both ends fall on b, the one listed
  // first.
  group->UpdateEnds();
  EXPECT_EQ(group->first_member, b);
  EXPECT_EQ(group->last_member, b);
}

TEST_F(PertGroupTest, RemainingTimeAndStatusFromTheMembers) {
  CPertJob* first = Add(1, 0, 1, 2);
  CPertJob* dummy = Add(2, 1, 2, 3);
  CPertJob* last = Add(3, 0, 3, 4);
  first->compute_stop_time = 1000;
  dummy->compute_stop_time = 1000;
  last->compute_stop_time = 5000;
  dummy->leave_time = 9999;  // only works and assistant works count
  CPertGroup* group = Group(1, {first, dummy, last});
  group->UpdateEnds();

  struct Case {
    int first_leave;
    int last_leave;
    int remaining;
  };
  // The group finishes at 5000 and `first` at 1000, so a value on `first` is carried 4000 further.
  // For {100, 50}: 100+4000=4100 against 50+0=50, and the largest wins. For {0, 0}: 4000 against
  // 0, and the smallest wins. For {0, -1}: only `first` counts, giving 4000. When both are -1 the
  // result is -1.
  const Case cases[] = {
      {100, 50, 4100},             // the largest running value carried to the group's finish
      {100, -1, 4100}, {0, 0, 0},  // none running: the smallest gap behind a finished member
      {0, -1, 4000},   {-1, -1, -1},
  };
  for (const Case& c : cases) {
    first->leave_time = c.first_leave;
    last->leave_time = c.last_leave;
    group->SyncFromMembers(first);
    EXPECT_EQ(group->leave_time, c.remaining) << c.first_leave << " " << c.last_leave;
  }

  struct Status {
    int first;
    int last;
    int group;
  };
  // Pins the group status for five pairs of first and last member status. Both pairs with the
  // first member at 0 give 0.
  for (const Status& s :
       {Status{0, 1, 0}, Status{0, 2, 0}, Status{2, 1, 1}, Status{1, 2, 2}, Status{2, 0, 2}}) {
    first->job_status = s.first;
    last->job_status = s.last;
    group->SyncFromMembers(first);
    EXPECT_EQ(group->job_status, s.group) << s.first << " " << s.last;
  }
}

TEST_F(PertGroupTest, MakeGroupFormsOrJoinsAGroup) {
  Group(1, {});
  Group(3, {});
  CPertJob* a = Add(10, 0, 1, 2, 4);
  CPertJob* b = Add(11, 0, 2, 3, 4);
  CPertJob* c = Add(12, 0, 3, 4, 4);

  // Neither work is grouped yet, so a new group is made. Its members are listed in network order,
  // a before b, whatever the order of the arguments.
  doc.MakeGroup(b, a);
  ASSERT_EQ(doc.groups.size(), 3u);
  CPertGroup* made = doc.groups.back();
  // Ids 1 and 3 are taken, so the new group gets 2.
  EXPECT_EQ(made->id, 2);  // the smallest free number
  EXPECT_EQ(made->members, (std::vector<CPertWork*>{a, b}));
  EXPECT_EQ(made->pert_row, 4);
  EXPECT_EQ(a->group, made);
  EXPECT_EQ(b->group_id, 2);

  // b already belongs to group 2, so c joins that group and becomes its last member. No third
  // group is made.
  doc.MakeGroup(c, b);
  EXPECT_EQ(doc.groups.size(), 3u);
  EXPECT_EQ(made->members, (std::vector<CPertWork*>{a, b, c}));
  EXPECT_EQ(made->last_member, c);
  EXPECT_EQ(made->pert_postdot, 4);
  EXPECT_EQ(c->group_id, 2);

  doc.MakeGroup(c, b);  // already a member: nothing doubles
  EXPECT_EQ(made->members.size(), 3u);

  // Dissolving the group resets each member's group pointer and sets its group id back to -1.
  doc.RemoveGroup(made);
  EXPECT_EQ(doc.groups.size(), 2u);
  for (CPertJob* w : {a, b, c}) {
    EXPECT_EQ(w->group, nullptr);
    EXPECT_EQ(w->group_id, -1);
  }
}

TEST_F(PertGroupTest, RemovingAGroupTheDocumentDoesNotListDissolvesItButLeavesItToItsOwner) {
  CPertJob* a = Add(10, 0, 1, 2);
  CPertJob* b = Add(11, 0, 2, 3);
  // The group lives on the stack. If RemoveGroup deleted it, leaving the test would free it a
  // second time.
  CPertGroup foreign(&doc);  // another owner's group: the document must not delete it
  foreign.id = 4;
  foreign.members = {a, b};
  a->group = b->group = &foreign;
  a->group_id = b->group_id = 4;
  const size_t groups = doc.groups.size();

  doc.RemoveGroup(&foreign);
  // The group is not in doc.groups, so the list keeps its length but the members still let go of
  // it.
  EXPECT_EQ(doc.groups.size(), groups);
  EXPECT_TRUE(foreign.members.empty());
  for (CPertJob* w : {a, b}) {
    EXPECT_EQ(w->group, nullptr);
    EXPECT_EQ(w->group_id, -1);
  }
}

TEST_F(PertGroupTest, MovingAGroupMovesEveryMember) {
  CPertJob* a = Add(1, 0, 1, 2);
  CPertJob* b = Add(2, 0, 2, 3);
  a->position = RECT{0, 10, 50, 30};
  b->position = RECT{50, 10, 90, 30};
  CPertGroup* group = Group(1, {a, b});
  group->position = RECT{0, 10, 90, 30};

  // The rectangle is the same as before, so SetRect returns false and moves nothing.
  EXPECT_FALSE(group->SetRect(RECT{0, 10, 90, 30}));  // unchanged: nothing happens

  // The move is dx = +10, and each member's rectangle shifts by the same 10.
  EXPECT_TRUE(group->SetRect(RECT{10, 10, 100, 30}));
  EXPECT_EQ(group->position, (RECT{10, 10, 100, 30}));
  EXPECT_EQ(a->position, (RECT{10, 10, 60, 30}));
  EXPECT_EQ(b->position, (RECT{60, 10, 100, 30}));
}

TEST_F(PertGroupTest, RectangleSpansTheMembersOnTheGroupRow) {
  doc.pert_prop->row_pitch = 40;
  doc.page.draw_origin = POINT{0, 10};
  CPertJob* a = Add(1, 0, 1, 2);
  CPertJob* b = Add(2, 0, 2, 3);
  a->position = RECT{30, 0, 50, 5};
  b->position = RECT{60, 0, 90, 5};
  CPertGroup* group = Group(1, {a, b});
  group->pert_row = 3;
  // An inverted start rectangle shows that CalcRect sets the position anew and does not merge it
  // with the old one.
  group->position = RECT{INT_MAX, 0, INT_MIN, 0};
  group->CalcRect();
  // x runs from a's left (30) to b's right (90). Row 3's line is at y = 10 + 40·(3−1) = 90, and
  // the rectangle reaches 20 above and below it, giving 70 to 110.
  EXPECT_EQ(group->position, (RECT{30, 70, 90, 110}));
}

TEST_F(PertGroupTest, ExportRecordListsTheMemberIds) {
  CPertJob* before = Add(4, 0, 1, 2);
  CPertJob* a = Add(7, 0, 2, 3);
  CPertJob* b = Add(8, 0, 3, 4);
  CPertJob* c = Add(9, 0, 4, 5);
  // These two works exist only as the neighbours before and after the chain. They supply the front
  // and behind ids.
  CPertJob* after = Add(5, 0, 5, 6);
  (void)before;
  (void)after;

  CPertGroup* single = Group(1, {a});
  single->UpdateEnds();
  WorkExportRecord record;
  single->ExportRecord(record);
  // A single member is both ends, so its id is written twice.
  EXPECT_EQ(record.id, QStringLiteral("7,7"));

  CPertGroup* three = Group(2, {c, b, a});
  three->UpdateEnds();
  three->ExportRecord(record);
  // After UpdateEnds the ids come out in network order, although the members were listed c, b, a.
  EXPECT_EQ(record.id, QStringLiteral("7,8,9"));
  EXPECT_EQ(record.front_jobs, QStringLiteral(" 4"));
  EXPECT_EQ(record.behind_jobs, QStringLiteral(" 5"));
}

TEST_F(PertGroupTest, GroupIsStoredAsAWorkObject) {
  CPertJob* a = Add(1, 0, 1, 2);
  a->name = QStringLiteral("piles");
  a->compute_start_time = 0;
  a->compute_stop_time = 2880;
  a->leave_time = 0;
  a->job_status = 1;
  CPertGroup* group = Group(5, {a});
  doc.UpdateAllGroups();

  JsonDocument out;
  out.SetObject();
  group->WriteJson(out, out.GetAllocator());
  // 57 keys, the same count as the shared work keys a job writes first in the job tests, with none
  // of the job-only progress or resource keys.
  EXPECT_EQ(out.MemberCount(), 57u);
  EXPECT_FALSE(out.HasMember("done_rate"));
  EXPECT_FALSE(out.HasMember("source_count"));

  CPertGroup back(&doc);
  // Read with the same second argument as the native objects in the job tests.
  back.ReadJson(out, 1);
  EXPECT_EQ(back.id, 5);
  EXPECT_EQ(back.job_type, 2);
  EXPECT_EQ(back.name, QStringLiteral("piles"));
  EXPECT_EQ(back.pert_predot, 1);
  EXPECT_EQ(back.pert_postdot, 2);
  EXPECT_EQ(back.compute_stop_time, 2880);
  EXPECT_EQ(back.duration, group->duration);
  EXPECT_EQ(back.leave_time, 0);
  EXPECT_EQ(back.job_status, 1);
}

TEST_F(PertGroupTest, SelectionFormsAGroupOnlyAsOneChain) {
  CPertJob* a = Add(1, 0, 1, 2);
  CPertJob* b = Add(2, 0, 2, 3);
  CPertJob* fork = Add(3, 0, 1, 4);
  CPertJob* below = Add(4, 0, 3, 5, 9);
  CPertJob* milestone = Add(5, 3, 3, 5);
  CPertGroup* group = Group(1, {a, b});
  group->UpdateEnds();
  group->RelinkMembers();

  CPertGroup* found = nullptr;
  EXPECT_TRUE(doc.FindGroupOfSelection({b, a}, found));
  EXPECT_EQ(found, group);
  // fork still has group id -1, so the selection fails and `found` is reset to null.
  EXPECT_FALSE(doc.FindGroupOfSelection({a, b, fork}, found));  // other group id
  EXPECT_EQ(found, nullptr);
  // Forcing group id 1 makes each of the following selections fail only on its shape: a shared
  // start node, another row, or a milestone kind.
  fork->group_id = 1;
  below->group_id = 1;
  milestone->group_id = 1;
  EXPECT_FALSE(doc.FindGroupOfSelection({a, fork}, found));      // two works start at node 1
  EXPECT_FALSE(doc.FindGroupOfSelection({a, b, below}, found));  // another row
  EXPECT_FALSE(doc.FindGroupOfSelection({a, b, milestone}, found));
  EXPECT_FALSE(doc.FindGroupOfSelection({}, found));
}

}  // namespace
