// The lists a paint takes from the whole plan: the footnotes of the works whose names stand as
// their ids, the open terminal milestones that get a warning card in the notes box, and those
// that get a box under the project-end box. Walking every work for them on every paint would
// make a small window of a large plan as slow as the whole diagram, so they are kept in the
// document and computed again only after it changed: a new change count (every edit marks the
// document modified or updates its views), a relayout, a work's name flipping to or from its
// id in a paint, other list sizes or another language.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CPertDoc;

struct WholePlanLists {
  // notesbox::FootnoteList of the document.
  static const QString& Footnotes(CPertDoc& doc);
  // notesbox::WarningMilestones of the document.
  static const std::vector<int>& WarningMilestones(CPertDoc& doc);
  // ProjectEndMilestones of the document.
  static const std::vector<int>& ProjectEndMilestones(CPertDoc& doc);

  struct Stamp {
    std::uint64_t changes = 0;
    int layout_generation = 0;
    int name_fit_generation = 0;
    std::size_t works = 0;
    std::size_t nodes = 0;
    int language = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::optional<Stamp> stamp;
  std::optional<QString> footnotes;
  std::optional<std::vector<int>> warning_milestones;
  std::optional<std::vector<int>> end_milestones;

 private:
  // The document's lists, emptied first when the document changed since they were made.
  static WholePlanLists& Current(CPertDoc& doc);
};
