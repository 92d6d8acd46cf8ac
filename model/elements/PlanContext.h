// What the elements of a plan read of the plan they belong to: the display settings, the time
// base, the page areas, the lists of region descriptions, works, nodes, groups and annotations,
// the status date and the status-date history, the font new elements start with. The document
// (CPertDoc) holds these as the one class derived from this one; the elements keep a pointer to
// it (their `doc`), so that they stand below the document and include none of its headers.
// Whatever else the elements need of the document or of a view is handed to them by the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/OwnerList.h"
#include "base/WinTypes.h"
#include "model/calendar/TimeBase.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PageGeometry.h"
#include "model/settings/JobTypeSetting.h"

class CAnnotation;
class CPertDot;
class CPertGroup;
class CPertJob;
class CPertJobType;
class CPertProp;
class CPertWork;

class CPlanContext {
 public:
  CPlanContext(const CPlanContext&) = delete;
  CPlanContext& operator=(const CPlanContext&) = delete;

  // The plan's time base: the project start, the per-day tables and the working-time
  // arithmetic over them. The works and the schedule compute their times through it.
  CTimeBase& time_base() { return time_base_; }
  const CTimeBase& time_base() const { return time_base_; }

  // The work with the id (not the project row), null for none.
  CPertJob* FindWorkById(int id) const;
  // The node with the number, null outside the list.
  CPertDot* FindNode(int number) const {
    if (number < 0 || number >= static_cast<int>(dots.size())) return nullptr;
    return dots[static_cast<size_t>(number)];
  }

  // ---- element lists (index 0 of region descriptions, works and nodes is a placeholder) ----
  OwnerList<CPertJobType> task_types;
  OwnerList<CPertJob> tasks;
  OwnerList<CPertDot> dots;
  OwnerList<CPertGroup> groups;
  OwnerList<CAnnotation> annotations;
  std::vector<FrontLineRecord> progresses;

  // ---- settings ----
  CJobTypeSetting job_type_setting;
  std::unique_ptr<CPertProp> pert_prop;
  // The font new works and groups of this plan start with: the settings' work font as the
  // document was made (the profile's default font before that).
  LOGFONTW default_font{};

  // ---- plan values ----
  int max_layer = 1;
  std::int64_t current_time = 0;       // status date
  std::int64_t last_current_time = 0;  // previous status date
  int is_vcation = 1;
  int vcationin_valid = 0;
  int refresh_sel = 0;
  int group_show_counter = 0;

  PageGeometry page;

 protected:
  // The project start and the per-day tables (gczero_time, rest_flags, rest_before, day_width,
  // day_x), reached through time_base().
  CTimeBase time_base_;

 private:
  // Only the document makes one, so that the context of an element is always its document's
  // (DocumentOf, model/document/PertDoc.h).
  friend class CPertDoc;
  CPlanContext();
  ~CPlanContext();
};
