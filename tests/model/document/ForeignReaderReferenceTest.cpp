// The foreign reader against the reader as it stood before its links and its clean-up were
// made linear (tests/common/ForeignReference.h): random plans of the foreign dialect, of
// several shapes (chains running on through shared nodes, repeated links, many leads, lags and
// every link type), read by both give the same plan, file for file.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/Json.h"
#include "common/ForeignPlan.h"
#include "common/ForeignReference.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"

namespace {

struct LinearForeignDoc : CPertDoc {
  LinearForeignDoc() { ClearLists(); }
};
struct ReferenceReadDoc : ReferenceForeignDoc {
  ReferenceReadDoc() { ClearLists(); }
};

::testing::AssertionResult SamePlanText(const std::string& reference, const std::string& read) {
  if (reference == read) return ::testing::AssertionSuccess();
  const size_t at = static_cast<size_t>(
      std::mismatch(reference.begin(), reference.end(), read.begin(), read.end()).first -
      reference.begin());
  const size_t from = at > 160 ? at - 160 : 0;
  return ::testing::AssertionFailure()
         << "differ at " << at << "\n reference: " << reference.substr(from, 260)
         << "\n reader:    " << read.substr(from, 260);
}

// The works with their nodes and groups, and the groups with their ends, as one line each.
std::string ForeignNetworkLines(const CPertDoc& doc) {
  std::string s = "nodes " + std::to_string(doc.dots.size()) + "\n";
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    s += std::to_string(w->id) + " " + std::to_string(w->job_type) + " " +
         std::to_string(w->pert_predot) + "-" + std::to_string(w->pert_postdot) + " " +
         std::to_string(w->duration) + " r" + std::to_string(w->pert_row) + " g" +
         std::to_string(w->group ? w->group->id : -1) + "\n";
  }
  for (const CPertGroup* g : doc.groups)
    s += "group " + std::to_string(g->id) + " " + std::to_string(g->pert_predot) + "-" +
         std::to_string(g->pert_postdot) + " " + std::to_string(g->members.size()) + "\n";
  return s;
}

void ExpectSameForeignPlan(const foreignplans::Shape& shape) {
  const std::string text = foreignplans::MakeForeignPlan(shape);
  ReferenceReadDoc reference;
  LinearForeignDoc read;
  read.guid = reference.guid;  // each document is made with a fresh one
  JsonDocument parsed;
  parsed.Parse(text.data(), text.size());
  ASSERT_FALSE(parsed.HasParseError());
  // A plan the network check refuses is refused by both.
  const auto readBy = [&parsed](CPertDoc& doc) {
    try {
      return doc.ReadJson(parsed) ? 1 : 0;
    } catch (const std::exception&) {
      return -1;
    }
  };
  const int referenceRead = readBy(reference);
  ASSERT_EQ(readBy(read), referenceRead) << "seed " << shape.seed;
  if (referenceRead != 1) return;
  ASSERT_TRUE(SamePlanText(ForeignNetworkLines(reference), ForeignNetworkLines(read)))
      << "seed " << shape.seed << ", " << shape.tasks << " tasks";
  ASSERT_TRUE(SamePlanText(reference.WriteJson().toStdString(), read.WriteJson().toStdString()))
      << "file, seed " << shape.seed << ", " << shape.tasks << " tasks";
}

TEST(ForeignReader, ReadsRandomPlansAsTheReferenceReader) {
  struct Case {
    const char* what;
    int tasks, links, leads, lags, duplicates, chains, reach;
  };
  const Case cases[] = {
      {"links between separate tasks", 30, 50, 5, 10, 5, 0, 6},
      {"chains running on", 40, 60, 5, 10, 5, 70, 4},
      {"repeated links", 30, 60, 5, 10, 40, 30, 3},
      {"mostly leads", 40, 60, 80, 5, 10, 30, 5},
      {"only leads, far reach", 25, 50, 100, 0, 10, 20, 20},
      {"lags and leads", 60, 120, 30, 40, 5, 40, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned seed = 1; seed <= 12; ++seed) {
      foreignplans::Shape shape;
      shape.tasks = c.tasks;
      shape.links = c.links;
      shape.leadPercent = c.leads;
      shape.lagPercent = c.lags;
      shape.duplicatePercent = c.duplicates;
      shape.chainPercent = c.chains;
      shape.reach = c.reach;
      shape.rows = 6;
      shape.seed = seed;
      ExpectSameForeignPlan(shape);
      if (HasFatalFailure()) return;
    }
  }
}

// A converted plan whose groups a damaged file has repeated: some groups stand again under the
// same id (two or three times), with some of the members or more, and some of the works answer
// to a repeat; other groups span two rows or hold a milestone. Made twice from one seed, the
// plans are the same slot for slot.
void DamageGroups(CPertDoc& doc, unsigned seed) {
  std::mt19937 rng(seed);
  const auto below = [&rng](size_t n) { return n == 0 ? size_t{0} : rng() % n; };
  const size_t original = doc.groups.size();
  for (size_t g = 0; g < original; ++g) {
    CPertGroup* group = doc.groups[g];
    const int copies = static_cast<int>(below(3));
    for (int c = 0; c < copies; ++c) {
      auto twin = std::make_unique<CPertGroup>(&doc);
      twin->id = group->id;
      for (CPertWork* member : group->members)
        if (below(4) != 0) twin->members.push_back(member);
      if (below(3) == 0) twin->members.push_back(doc.tasks[1 + below(doc.tasks.size() - 1)]);
      for (CPertWork* member : twin->members)
        if (below(2) == 0) member->group = twin.get();
      doc.groups.Insert(below(doc.groups.size() + 1), std::move(twin));
    }
  }
  // Groups of works that cannot form one: on two rows, or holding a milestone.
  for (int k = 0; k < 3 && doc.tasks.size() > 3; ++k) {
    CPertGroup* odd = doc.groups.emplace_back(&doc);
    odd->id = 1000 + k;
    CPertWork* a = doc.tasks[1 + below(doc.tasks.size() - 1)];
    CPertWork* b = doc.tasks[1 + below(doc.tasks.size() - 1)];
    if (a == b || a->group || b->group) continue;
    if (k == 2)
      b->job_type = ToInt(WorkKind::kMilestone);
    else
      b->pert_row = a->pert_row + 1;
    odd->members = {a, b};
    a->group = b->group = odd;
    a->group_id = b->group_id = odd->id;
  }
}

// The groups each work answers to, by id and by place in the groups list.
std::string GroupLines(const CPertDoc& doc) {
  std::string s;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    s += std::to_string(w->id) + " g" + std::to_string(w->group_id) + " at" +
         std::to_string(w->group ? doc.groups.IndexOf(w->group) : -2) + "\n";
  }
  for (const CPertGroup* g : doc.groups) {
    s += g ? "group " + std::to_string(g->id) + ":" : std::string("empty slot");
    if (g)
      for (const CPertWork* m : g->members) s += " " + std::to_string(m->id);
    s += "\n";
  }
  return s + ForeignNetworkLines(doc);
}

TEST(ForeignReader, RemovesRepeatedGroupsAsTheReference) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    foreignplans::Shape shape;
    shape.tasks = 40;
    shape.links = 60;
    shape.leadPercent = 60;
    shape.chainPercent = 40;
    shape.rows = 4;
    shape.seed = seed;
    const std::string text = foreignplans::MakeForeignPlan(shape);
    JsonDocument parsed;
    parsed.Parse(text.data(), text.size());
    ASSERT_FALSE(parsed.HasParseError());
    LinearForeignDoc read;
    LinearForeignDoc reference;
    if (!read.ReadJson(parsed) || !reference.ReadJson(parsed)) continue;
    DamageGroups(read, seed);
    DamageGroups(reference, seed);
    ASSERT_EQ(GroupLines(read), GroupLines(reference));
    read.RemoveDuplicateGroups();
    foreignref::RemoveDuplicateGroups(reference);
    ASSERT_TRUE(SamePlanText(GroupLines(reference), GroupLines(read))) << "seed " << seed;
  }
}

}  // namespace
