// The display filter of a document: which works the Gantt table and the bar strip list, by job
// type, key-work selection, progress state and a wildcard pattern over the work codes. Stored as
// "pert_filter"; members of that object this program does not know are kept and written back.
#pragma once

#include <QString>

#include "base/Json.h"

class CPertFilter {
 public:
  CPertFilter() = default;

  // The key-work selection has no key of its own: it is written as a second "is_codework"
  // after the code filter's, and read from that second member when the object has one (an
  // object with a single "is_codework" gives both fields its value).
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  void ReadJson(const JsonValue& object);

  int is_realwork = 1;       // list plain works (job type 0)
  int is_virwork = 1;        // virtual works (1)
  int is_milestonework = 1;  // milestones (3)
  int is_assitwork = 1;      // assistant works (4)
  int is_hungwork = 1;       // hung works (5)
  int is_subpertork = 0;     // groups (2)
  int is_fromwork = 0;       // stored only
  int is_codework = 0;       // apply the code pattern and the status selection
  int key_work = 0;          // plain works: 0 all, 1 key works only, 2 works that are not key
  // 0 all; 1 hides finished works; 2 hides finished and not started works; 3 hides unfinished.
  int work_status = 0;
  QString work_code = QStringLiteral("*******");  // wildcard pattern over the work codes
  QString text1;                                  // neither stored nor read
  QString text2;

  // Members of the stored object that this program does not read, as they were read.
  JsonDocument unknown_members{rapidjson::kObjectType};
};
