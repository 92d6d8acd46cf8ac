// The reader's refusal of a document whose text parsed but whose content cannot be a plan of
// this program: besides the reason for the log it carries what is wrong with the file in the
// planner's words, the second line of the open road's format message.
#pragma once

#include <QString>
#include <utility>

#include "base/Json.h"

struct DocumentRefusal : nodrix::JsonError {
  DocumentRefusal(const char* why, QString what) : JsonError(why), cause(std::move(what)) {}
  QString cause;
};
