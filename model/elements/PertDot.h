// A node of the arrow network. Works refer to nodes by their index in the document's node list
// (entry 0 is a placeholder); everything a node holds is derived from the works by the schedule,
// the layout and the network passes of the document.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "base/BlockPool.h"
#include "base/Json.h"
#include "base/JsonWriter.h"
#include "base/PertObject.h"

class CPlanContext;
class CPertWork;

// The values of a node that a copy takes over: its times, rows, numbering counters and x.
// The fields the schedule computation reads and writes come first, so that they share one cache
// line of the node (see CPertDot).
struct PertDotValues {
  // ---- times, minutes from the project start ----
  int early_time = 0;       // ET, early event time
  int late_time = 0;        // LT, late event time
  int event_time = 0;       // NT, scheduled event time: the node's position in time
  int first_out_start = 0;  // smallest computed start of the works leaving the node, at most T
  int critical = 0;         // 1 when the node is critical
  // The works of the network leaving and entering the node, as the schedule counted them (the
  // numbering passes count with them too).
  int out_degree = 0;
  int in_degree = 0;

  // ---- rows ----
  int row = 0;      // row of the node symbol
  int row_max = 0;  // largest and smallest row of the attached works
  int row_min = 0;
  int critical_row_max = 0;  // the same over attached critical works
  int critical_row_min = 0;
  int in_row_max = 0;  // side extents: rows of the incoming and outgoing works, and of the
  int in_row_min = 0;  // critical ones among them
  int out_row_max = 0;
  int out_row_min = 0;
  int in_critical_row_max = 0;
  int in_critical_row_min = 0;
  int out_critical_row_max = 0;
  int out_critical_row_min = 0;

  // ---- counters of the numbering passes ----
  int first_out_index = 0;  // range of the node's works in the works list while numbering
  int last_out_index = 0;
  int saved_out_degree = 0;
  int saved_in_degree = 0;
  int spare = 0;  // kept in the legacy record only

  // ---- positions, diagram units ----
  int x = 0;
};

// A node starts on a cache line of its own and comes from the pool of plan elements
// (base/BlockPool.h), so that the nodes of a plan lie together and the schedule's fields of a
// node take one line.
class alignas(64) CPertDot : public CObject, public PertDotValues {
 public:
  CPertDot() = default;
  explicit CPertDot(CPlanContext* document) : doc(document) {}
  // Frees both link vectors (they do not own the works).
  ~CPertDot() override = default;

  static std::unique_ptr<CObject> CreateObject();

  static void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateElement(size, alignment);
  }
  static void operator delete(void* node, std::size_t size, std::align_val_t alignment) noexcept {
    FreeElement(node, size, alignment);
  }

  // Copies every value from the early time to x; the document and the link vectors stay.
  void CopyFrom(const CPertDot& other);

  // The entry of the document's "dots" array: "id" (the node number), "row" (row - 1).
  void WriteJson(JsonValue& object, int number, JsonAllocator& allocator) const;
  // The same entry written to `out`.
  void WriteJson(JsonWriter& out, int number) const;
  // Reads only "row" (adding 1); anything else in the entry is ignored.
  void ReadJson(const JsonValue& object);

  CPlanContext* doc = nullptr;

  int second_x = 0;  // x computed by the logic-network forms

  // Works ending and starting here, in work order (CPertDoc::RebuildNodeLinks); not owned.
  std::vector<CPertWork*> incoming;
  std::vector<CPertWork*> outgoing;
};
