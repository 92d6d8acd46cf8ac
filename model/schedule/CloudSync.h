// The plan's progress taken from the cloud service it is bound to: the actual dates of its works
// kept by a source project, and the progress reports given on the service. The service's reply is
// outside input: it is read whole and checked before anything is changed, so a reply that is
// damaged anywhere changes nothing in the plan.
#pragma once

#include <QString>

#include "base/Json.h"

struct ProgressRecord;

// A string value as it is, an integer as its decimal text; the empty text for anything else.
QString JsonValueToString(const JsonValue& value);
// An integer value, or a string holding a decimal integer; -1 for anything else.
int JsonValueToInt(const JsonValue& value);
// Progress reports by the time they were given, earliest first.
bool FeedbackTimeLess(const ProgressRecord& a, const ProgressRecord& b);
