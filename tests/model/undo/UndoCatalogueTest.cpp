// The resource catalogue through undo and redo. The catalogue and the curve settings are not part
// of a snapshot: after every undo and redo the use counts are derived again from the works put
// in place, and an entry leaves with the last work that uses its resource and comes back, with
// its curve settings in their places, when an undo or redo brings such a work back.
#include <gtest/gtest.h>

#include <QHash>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "common/LayoutTestSupport.h"
#include "common/PlanBuilder.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/undo/UndoStack.h"

namespace {

constexpr int kBuiltIn = CPertDoc::kBuiltInResourceKinds;

// A network view's part in this: the undo and redo lists, which the document asks whether a
// resource may come back.
class StackView : public IDocView {
 public:
  explicit StackView(CPertDoc& doc) : doc_(doc) { doc_.AddView(this); }
  ~StackView() override { doc_.RemoveView(this); }
  void OnUpdate(long) override {}
  void ClearSelection() override {}
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork*, bool, bool) override {}
  void PushUndo() { stack.Push(doc_); }
  void DiscardLastUndo() { stack.DiscardLast(); }
  bool UndoStepsUseResource(const QString& code) const override {
    return stack.UsesResource(code);
  }
  bool Undo() { return stack.Undo(doc_); }
  bool Redo() { return stack.Redo(doc_); }

  CUndoStack stack;

 private:
  CPertDoc& doc_;
};

// Appends an own resource of `code` with sub-resources of the given codes to a work's counter.
void Own(CPertJob* work, const char* code, std::vector<const char*> subs = {}) {
  CPertSource* line = work->source_count->submat_array.emplace_back(work->doc);
  line->code = QString::fromUtf8(code);
  line->plan = 3;
  for (const char* sub : subs) line->sub_srcs.emplace_back()->code = QString::fromUtf8(sub);
}

// The registrations the works hold, code by code: each own resource and each of its
// sub-resources once.
std::map<std::string, int> Derived(const CPertDoc& doc) {
  std::map<std::string, int> counts;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const OwnerList<CPertSource>& own = std::as_const(doc.tasks[i]->source_count)->submat_array;
    for (size_t k = 8; k < own.size(); ++k) {
      ++counts[own[k]->code.toStdString()];
      for (const CPertSource* sub : own[k]->sub_srcs) ++counts[sub->code.toStdString()];
    }
  }
  return counts;
}

// The catalogue holds an entry for each code the works use, with the count they hold, and
// after its built-in entries nothing else.
void ExpectCountsDerivedFromTheWorks(const CPertDoc& doc) {
  const std::map<std::string, int> derived = Derived(doc);
  std::map<std::string, int> listed;
  for (size_t i = 0; i < doc.sources_kind.size(); ++i) {
    const std::string code = doc.sources_kind[i]->code.toStdString();
    const auto found = derived.find(code);
    EXPECT_EQ(doc.sources_kind[i]->count, found == derived.end() ? 0 : found->second) << code;
    if (i >= static_cast<size_t>(kBuiltIn)) listed[code] = doc.sources_kind[i]->count;
  }
  EXPECT_EQ(listed, derived);
}

class UndoCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    a = p.Add(1, 2, 2, 1);
    b = p.Add(2, 3, 3, 1);
    c = p.Add(3, 4, 2, 1);
    d = p.Add(4, 5, 1, 1);
    Own(a, "R01", {"C01"});
    Own(a, "J01");
    Own(b, "R01");
    Own(c, "M01");
    doc.RebuildResourceKinds();
    // Curve settings the planner chose, for a built-in kind and for the works' kinds.
    int n = 0;
    for (const char* code : {"T00000000006", "R01", "C01", "M01", "J01"}) {
      CSrcGraph* curve = doc.src_graphs.emplace_back(doc.CurveColors());
      curve->code = QString::fromUtf8(code);
      curve->name = QStringLiteral("曲线") + QString::number(++n);
      curve->is_src_real = 1;
      curve->src_ss_curve = 1;
      curve->is_has_limit = 1;
      curve->dist_color = 0x102030 + n;
      curve->dist_line_width = 2 + n;
      curve->limit = 10.5 * n;
    }
    p.ComputeAndLayout();
  }

  // The catalogue and the curve settings as the plan file holds them.
  std::string Catalogue() {
    const JsonDocument saved = testsupport::Parse(doc.WriteJson());
    return testsupport::ToText(saved["sources_kind"]) + "\n" +
           testsupport::ToText(saved["src_graphs"]);
  }
  // Deletes the works (given by id) as one edit behind its snapshot.
  void DeleteAsOneEdit(const std::vector<int>& ids) {
    view.PushUndo();
    for (int id : ids) ASSERT_TRUE(doc.DeleteWork(doc.FindWorkIndex(doc.FindWorkById(id)), false));
    p.ComputeAndLayout();
  }
  bool HasCurve(const char* code) const {
    for (const CSrcGraph* curve : doc.src_graphs)
      if (curve->code == QString::fromUtf8(code)) return true;
    return false;
  }

  layouttest::PlanDoc p;
  CPertDoc& doc = p.doc;
  StackView view{doc};
  CPertJob *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

struct DeleteCase {
  const char* name;
  std::vector<int> works;         // 1-based positions of a, b, c, d
  std::vector<const char*> gone;  // kinds no work uses afterwards
};

class DeleteThenUndo : public UndoCatalogue, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteThenUndo, BringsTheEntriesAndTheirCurveSettingsBackInTheirPlaces) {
  const DeleteCase& k = GetParam();
  const CPertJob* works[] = {a, b, c, d};
  std::vector<int> ids;
  for (int w : k.works) ids.push_back(works[w - 1]->id);
  const std::string before = Catalogue();

  DeleteAsOneEdit(ids);
  // What the plan shows after the deletion: the kinds and their curves are gone.
  for (const char* code : k.gone) {
    EXPECT_EQ(doc.FindResourceKind(QString::fromUtf8(code)), nullptr) << code;
    EXPECT_FALSE(HasCurve(code)) << code;
  }
  ExpectCountsDerivedFromTheWorks(doc);
  const std::string deleted = Catalogue();

  ASSERT_TRUE(view.Undo());
  EXPECT_EQ(Catalogue(), before);
  ASSERT_TRUE(view.Redo());
  EXPECT_EQ(Catalogue(), deleted);
  ASSERT_TRUE(view.Undo());
  EXPECT_EQ(Catalogue(), before);
  ExpectCountsDerivedFromTheWorks(doc);
}

INSTANTIATE_TEST_SUITE_P(
    UndoCatalogue, DeleteThenUndo,
    ::testing::Values(DeleteCase{"TheOnlyWorkOfAKind", {3}, {"M01"}},
                      DeleteCase{"BothWorksOfAKindWithItsSubResource", {1, 2}, {"R01", "C01", "J01"}},
                      DeleteCase{"OneOfTwoWorksOfAKind", {2}, {}},
                      DeleteCase{"AWorkWithoutResources", {4}, {}}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// Works pasted from another plan register their resources; undoing the paste releases them
// again, so that no count drifts, and a redo registers them once more.
TEST_F(UndoCatalogue, PasteThenUndoLeavesTheCountsOfTheWorks) {
  const std::string before = Catalogue();
  CPertDoc clip;
  {
    const testsupport::PlanBuilder copied(clip);
    CPertJob* x = copied.Add(1, 2, kDay);
    Own(x, "R01", {"C01"});
    Own(x, "X01", {"C01"});
    Own(copied.Add(2, 3, kDay), "M01");
  }
  ASSERT_TRUE(clip.PrepareClipboardWorks());
  view.PushUndo();
  std::unique_ptr<CPertJob> made = p.plan.NewWork(4, kDay);
  CPertJob* placeholder = made.get();
  ASSERT_TRUE(doc.AddWorkToNetwork(std::move(made), 0, doc.FindWorkIndex(b)));
  ASSERT_TRUE(doc.PasteAfterWork(doc.FindWorkIndex(placeholder), clip));
  p.ComputeAndLayout();
  ASSERT_EQ(doc.FindResourceKind(QStringLiteral("R01"))->count, 3);
  ASSERT_EQ(doc.FindResourceKind(QStringLiteral("C01"))->count, 3);
  const std::string pasted = Catalogue();

  ASSERT_TRUE(view.Undo());
  EXPECT_EQ(Catalogue(), before);
  ExpectCountsDerivedFromTheWorks(doc);
  ASSERT_TRUE(view.Redo());
  EXPECT_EQ(Catalogue(), pasted);
  ExpectCountsDerivedFromTheWorks(doc);
}

// A random run of edits that register and release resources (new works with resources, as a
// paste makes them, and deletions), withdrawn pushes, undos and redos. After every step the
// counts are those the works hold, and the curve settings of a kind are in the plan, as the
// planner set them, exactly while a work uses the kind.
TEST_F(UndoCatalogue, ARandomRunKeepsTheCountsOfTheWorksAndTheCurvesOfTheirKinds) {
  QHash<QString, std::string> settings;
  for (const CSrcGraph* curve : doc.src_graphs) {
    JsonDocument object;
    object.SetObject();
    curve->ToJson(object, object.GetAllocator());
    settings.insert(curve->code, testsupport::ToText(object));
  }
  std::mt19937 rng(20260722);
  const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  int node = 100;
  int undos = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int op = pick(10);
    if (op < 2) {  // a new work whose resources (without curve settings) register
      view.PushUndo();
      CPertJob* work = p.Add(node, node + 1, 1 + pick(3), 2);
      node += 2;
      if (pick(2)) Own(work, "X01", {"Y01"});
      if (pick(2)) Own(work, "Y01");
      doc.RegisterOwnResources(*work);
    } else if (op < 4) {  // a deletion
      if (doc.tasks.size() <= 1) continue;
      view.PushUndo();
      doc.DeleteWork(1 + pick(static_cast<int>(doc.tasks.size()) - 1), false);
    } else if (op == 4) {  // an edit that changed nothing
      view.PushUndo();
      view.DiscardLastUndo();
    } else if (op < 8) {
      undos += view.Undo() ? 1 : 0;
    } else {
      view.Redo();
    }
    p.ComputeAndLayout();
    ExpectCountsDerivedFromTheWorks(doc);
    const std::map<std::string, int> used = Derived(doc);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
      const std::string code = it.key().toStdString();
      const CSrcGraph* shown = nullptr;
      int copies = 0;
      for (const CSrcGraph* curve : doc.src_graphs)
        if (curve->code == it.key()) shown = curve, ++copies;
      const bool builtIn = code.front() == 'T';
      EXPECT_EQ(copies, builtIn || used.count(code) ? 1 : 0) << code;
      if (!shown) continue;
      JsonDocument object;
      object.SetObject();
      shown->ToJson(object, object.GetAllocator());
      EXPECT_EQ(testsupport::ToText(object), it.value()) << code;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(undos, 40);
}

}  // namespace
