// A quantity line with unit prices (kind 6). In a work's resource counter the first eight
// sub-materials are the fixed cost accounts and the work's own resources follow from index 8 on.
#pragma once

#include <QString>
#include <memory>

#include "model/resources/PertSource.h"

class CPertCount : public CPertSource {
 public:
  // Index of the first of the work's own resources among the sub-materials of a counter.
  static constexpr int kFirstOwnResource = 8;

  explicit CPertCount(CPlanContext* document = nullptr);
  ~CPertCount() override;

  // A new, empty CPertCount without a document.
  std::unique_ptr<CPertSource> Clone() const override;
  // The base line's members, then the three prices, the work days and the sub-materials.
  void WriteJsonMembers(JsonWriter& out) override;
  // Replaces the sub-materials: elements 0 to 7 become cost accounts (CSrcAccount) of this
  // line's document, later ones plain lines of it.
  void FromJsonMembers(const SourceJsonMembers& object) override;

  // Copies everything but the document, plan, actual, "give", both ratios and the use count; the
  // sub-resources become new CPertCount lines copied the same way and the sub-materials new
  // plain lines of this line's document (CPertSource::CopyFrom).
  void CopyFrom(const CPertCount& other);
  // The same copy from any line: a line that is not a CPertCount gives only the values of the
  // base line, and the three unit prices and the work days become 0.
  void CopyAsCount(const CPertSource& other);

  // Index of the first sub-material whose code equals `text`, or -1.
  int FindSubMaterial(const QString& text) const;
  // The first sub-material whose code equals `text`, or null.
  CPertSource* GetSubMaterial(const QString& text) const;
  // Appends `line` (the list takes it, leaving `line` empty) unless a sub-material with its code
  // is there already; true when appended, false when the caller keeps the line.
  bool AddSubMaterial(std::unique_ptr<CPertSource>& line);
  // Appends `line`, or, when a sub-material with its code is there, adds its plan to that one's
  // plan and deletes `line`.
  void MergeSubMaterial(std::unique_ptr<CPertSource> line);
  // Takes out and deletes the first sub-material with the code; false when there is none.
  bool RemoveSubMaterial(const QString& text);
  // True when the code of the sub-material at `index` matches the wildcard `pattern` ('*' any
  // run, '?' one character); false for an index out of range.
  bool SubMaterialCodeMatches(int index, const QString& pattern) const;

  double worker_price = 0;    // labour price
  double equip_price = 0;     // equipment price
  double material_price = 0;  // material price
  double work_days = 0;
  OwnerList<CPertSource> submat_array;  // sub-materials
};

// Exact wildcard match of a code: '*' matches any run of characters, '?' any one character;
// every other character matches itself, case-sensitively.
bool CodeMatchesWildcard(const QString& code, const QString& pattern);
