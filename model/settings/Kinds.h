// Names of the plan's numeric kinds: the kind of a work, the diagram form, how a new work enters
// the network, the edit tools and what a hit test of the diagram found. The document keeps the
// stored ones
// ("job_type", "pert_mode", the add mode) as plain ints, since they are file values; the model
// converts them with KindOf, FormOf and ModeOf where it compares them, and back with ToInt where
// it stores them. Every enumerator's value is the number stored or answered.
#pragma once

// The highest row number a plan may use (and the lowest, negated): a file with a row beyond it
// is refused as damaged. Far more rows than any diagram holds; row numbers never size an array.
inline constexpr int kMaxPlanRow = 1'000'000;

// The kind of an element of the diagram, the "job_type" of a work.
enum class WorkKind : int {
  kOrdinary = 0,       // an ordinary work
  kVirtual = 1,        // a virtual (dummy) work: no duration, only a link
  kGroup = 2,          // a group of consecutive works (CPertGroup)
  kMilestone = 3,      // a milestone: no duration, drawn as its box
  kAssistant = 4,      // an assistant work: fills the time up to its end node
  kHung = 5,           // a hung work: the lists of linked works look through it
  kRegionDivider = 7,  // a region description (CPertJobType)
  kDisplayGroup = 10,  // a display group (CPertGroupShow); not a work
};

// The diagram form, the settings' "pert_mode".
enum class DiagramForm : int {
  kTimeScaledLogic = 0,    // time-scaled logic diagram
  kTimeScaledNetwork = 1,  // time-scaled network
  kLogicNetwork = 2,       // logic network
  kMixedNetwork = 3,       // mixed single- and double-code network
  kSingleCode = 4,         // single-code (precedence) network
  kSecondSingleCode = 5,   // second single-code network
  kBar = 6,                // bar (Gantt) network
  kFloorProgress = 7,      // floor progress chart
};

// How the network editing inserts a new work (the work's add mode). The anchor is the pressed
// work and its node (CPertDoc::AddWorkToNetwork).
enum class InsertionMode : int {
  kEmptySpace = 0,      // the first work, or a work drawn in empty space: two new nodes
  kParallelAbove = 1,   // beside the anchor work, one row above it
  kParallelBelow = 2,   // beside the anchor work, one row below it
  kBefore = 3,          // before the anchor work
  kAfter = 4,           // after the anchor work
  kBeforeNetwork = 5,   // before the works that start at the anchor node
  kFromWorkEnd = 6,     // drawn from a work end to a free point
  kIntoRow = 7,         // into the anchor work's row, between its nodes
  kEditProperties = 8,  // an existing work whose property dialog is open; inserts nothing
  kNoInsertion = 9,     // the default: inserts nothing, the document is only recomputed
  kFree = 10,           // a free work between two new nodes
  kFromNode = 11,       // drawn from a node: one new node
};

// The edit tools of the network view, by their ids. The model compares them where a drag means
// something different to each tool (CPertWork::DragToTime).
enum class EditTool : int {
  kSelect = 0,
  kAdd = 1,
  kAdjust = 2,
  kModify = 3,
  kTime = 4,
  kDelete = 5,
  kExchange = 6,
  kImport = 7,
  kExport = 8,
  kFlowSection = 9,
  kGroup = 10,
  kSpaceLayer = 11,
  kWatch = 12,
  kAnnotation = 13,
};

// What the document's hit test found under a point.
enum class HitKind : int {
  kNothing = 0,
  kWork = 1,  // a work or, in the region-description column, a region description
  kAnnotation = 2,
  kDisplayGroup = 3,
};

// Which part of a work a point lies on; the numbers are the work's handles (1-5).
enum class HitPart : int {
  kNone = 0,
  kStartEnd = 1,       // the start node end
  kStartStretch = 2,   // the part next to the start
  kMiddle = 3,         // the middle; also the part of a hit region description
  kFinishStretch = 4,  // the part next to the finish
  kFinishEnd = 5,      // the end node end
};

// The answer of CPertDoc::HitTest: the kind of element, its index in its list (for the resource
// panel the band under the point, -1 below it), the part hit and the page region of the point.
struct HitResult {
  HitKind kind = HitKind::kNothing;
  int index = 0;
  HitPart part = HitPart::kNone;
  int region = 0;
};

constexpr WorkKind KindOf(int jobType) { return static_cast<WorkKind>(jobType); }
constexpr DiagramForm FormOf(int pertMode) { return static_cast<DiagramForm>(pertMode); }
constexpr InsertionMode ModeOf(int addMode) { return static_cast<InsertionMode>(addMode); }
constexpr HitPart PartOf(int part) { return static_cast<HitPart>(part); }
constexpr EditTool ToolOf(int tool) { return static_cast<EditTool>(tool); }

constexpr int ToInt(WorkKind kind) { return static_cast<int>(kind); }
constexpr int ToInt(DiagramForm form) { return static_cast<int>(form); }
constexpr int ToInt(InsertionMode mode) { return static_cast<int>(mode); }
constexpr int ToInt(HitKind kind) { return static_cast<int>(kind); }
constexpr int ToInt(HitPart part) { return static_cast<int>(part); }
constexpr int ToInt(EditTool tool) { return static_cast<int>(tool); }

// The kinds a work of the works list (CPertJob) has.
constexpr bool IsJobKind(WorkKind kind) {
  return kind == WorkKind::kOrdinary || kind == WorkKind::kVirtual ||
         kind == WorkKind::kMilestone || kind == WorkKind::kAssistant || kind == WorkKind::kHung;
}

// The forms drawn against the time axis: the two time-scaled forms and the floor progress chart.
constexpr bool IsTimeScaled(DiagramForm form) {
  return form == DiagramForm::kTimeScaledLogic || form == DiagramForm::kTimeScaledNetwork ||
         form == DiagramForm::kFloorProgress;
}
