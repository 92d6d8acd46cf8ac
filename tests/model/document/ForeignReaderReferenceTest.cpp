// The foreign reader against the reader as it stood before its links and its clean-up were
// made linear (tests/common/ForeignReference.h): random plans of the foreign dialect, of
// several shapes (chains running on through shared nodes, repeated links, many leads, lags and
// every link type), read by both give the same plan, file for file.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "base/Json.h"
#include "common/ForeignPlan.h"
#include "common/ForeignReference.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"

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

}  // namespace
