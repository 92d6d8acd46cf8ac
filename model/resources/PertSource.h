// Resource lines: the base line of every resource, cost and quantity record of a plan, and the
// cost account. A line has a kind, a code, two names, planned and actual amounts, a unit, a price
// and a list of sub-resources that it is made of.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "base/Json.h"
#include "base/JsonMembers.h"
#include "base/JsonPick.h"
#include "base/JsonWriter.h"
#include "base/OwnerList.h"
#include "base/PertObject.h"

class CPlanContext;

// The names the readers of the whole family of lines may read (SourceJsonKeys, in
// PertSourceJson.cpp): one walk over a line's object files its members under them.
constexpr std::size_t kSourceJsonKeyCount = 37;
using SourceJsonMembers = JsonPicked<kSourceJsonKeyCount>;
const JsonKeySet<kSourceJsonKeyCount>& SourceJsonKeys();

// Kind numbers carried by every line of the family.
enum SourceKind : int {
  kSrcWorker = 0,     // labour
  kSrcEquipment = 1,  // equipment
  kSrcMaterial = 2,   // material
  kSrcMoney = 3,      // money
  kSrcContact = 4,    // contract link of a work
  kSrcChart = 5,      // drawing link of a work
  kSrcCount = 6,      // quantity with unit prices; a work's resource counter
  kSrcAccount = 7,    // cost account
  kSrcDefine = 13,    // user-defined resource with per-day values
  kSrcGraph = 14,     // curve settings; also lines imported through automation
};

// The kind of line a code names by its first character: "R" labour (0), "J" equipment (1), "C"
// material (2), "G" quantity (6), "P" 12, "Z" user-defined (13); "T" a cost account (7), or a
// count kind (8) when its last two characters form a number from 9 to 11; anything else, "Q"
// among them, an imported line (14).
int SourceKindFromCode(const QString& code);

// The values every copy of a line takes, whatever its family: names, code, unit, price, the
// in/accumulated amounts, distribution, per-day flag, origin and the two limits (not the kind,
// the plan or real amounts, the ratios or the sub-resources).
struct SourceLineValues {
  QString code;         // matched exactly and case-sensitively
  QString name;         // "cname"
  QString fname;        // second name
  double plan_in = 0;   // "planIn": planned amount as entered
  double real_in = 0;   // "realIn": actual amount as entered
  double plan_acc = 0;  // "planAcc": planned amount summed from the resources
  double real_acc = 0;  // "realAcc": actual amount summed from the resources
  QString unit;
  // "useCount", the per-day flag: 1 plan and actual are per working day, 0 totals.
  int use_count = 0;
  QString distribution = QStringLiteral("平均");  // over the work's days; not stored in JSON
  double price = 0;                               // unit price
  int come_from = 0;     // "comeFrom": 1 an account takes the input pair, 0 the accumulated pair
  double above_max = 0;  // upper limit line of the resource's curve
  double above_nom = 0;  // normal limit line of the resource's curve
};

class CPertSource : public CObject, public SourceLineValues {
 public:
  explicit CPertSource(CPlanContext* document = nullptr);
  CPertSource(const CPertSource&) = delete;
  CPertSource& operator=(const CPertSource&) = delete;
  ~CPertSource() override;

  // A new, empty line of this line's family, used by the JSON reader to make sub-resources.
  virtual std::unique_ptr<CPertSource> Clone() const;
  // Writes the line's members into `object` (made an object first when it is not one). The two
  // ratios are cleaned in the line itself before they are written (CleanRatio).
  void ToJson(JsonValue& object, JsonAllocator& allocator);
  // The line as an object written to `out`.
  void WriteJson(JsonWriter& out) {
    out.StartObject();
    WriteJsonMembers(out);
    out.EndObject();
  }
  // Writes the line's members into the object `out` has open: each family adds its own members
  // to its base's.
  virtual void WriteJsonMembers(JsonWriter& out);
  // Reads the line's members from `object`; a missing or mistyped member reads as 0 or empty.
  // The present sub-resources are replaced by the ones in the object.
  void FromJson(const JsonValue& object) {
    FromJsonMembers(SourceJsonMembers(object, SourceJsonKeys()));
  }
  // The same over the object's picked members: each family adds its own members to its base's.
  virtual void FromJsonMembers(const SourceJsonMembers& object);

  // Copies every value, the import mark among them, except the document, "give" and the
  // catalogue count; the sub-resources are replaced by new plain lines without a document,
  // copied the same way.
  void CopyFrom(const CPertSource& other);
  // Takes the other line's SourceLineValues.
  void CopyCommonValues(const CPertSource& other) { SourceLineValues::operator=(other); }

  // The first sub-resource whose code equals `text` exactly, or null.
  CPertSource* FindSubResource(const QString& text) const;
  // Sets every sub-resource's plan to its plan ratio times this line's plan.
  void ScaleSubAmounts();
  // Appends `line` (the list takes it, leaving `line` empty) unless a sub-resource with its code
  // is there already; true when appended, false when the caller keeps the line.
  bool AddSubResource(std::unique_ptr<CPertSource>& line);
  // Takes out and deletes the first sub-resource with the code; false when there is none.
  bool RemoveSubResource(const QString& text);

  // A ratio as it is written: 0 when it lies strictly between 0 and 1e-100, above 1e100, or is
  // not a number; anything else (negative values, negative infinity) unchanged.
  static double CleanRatio(double value);

  CPlanContext* doc = nullptr;  // owning document; a back reference
  int kind = 0;                 // kind number (SourceKind)
  // Sub-resources: a curve looks for its code among the lines and their sub-resources of every
  // work, and reads both from one cache line.
  OwnerList<CPertSource> sub_srcs;
  double plan = 0;  // planned amount
  double real = 0;  // actual amount
  int give = 0;
  double define_plan = 0;  // ratio of a sub-resource's plan to its parent's
  double define_real = 0;  // ratio of a sub-resource's actual to its parent's
  int count = 0;           // registrations in the document's catalogue
  // 1 on a work's line that an automation client's resource import brought: the next import
  // replaces these lines and keeps every other. Written only when set, so that plans without
  // imported lines are stored as before and older readers pass over it.
  int is_imported = 0;
};

// A cost account (kind 7): the eight fixed accounts of a work and the built-in catalogue entries.
class CSrcAccount : public CPertSource {
 public:
  explicit CSrcAccount(CPlanContext* document = nullptr);
  CSrcAccount(const QString& accountCode, const QString& accountName, const QString& accountUnit);
  CSrcAccount(CPlanContext* document, const QString& accountCode, const QString& accountName,
              const QString& accountUnit);
};
