// The foreign JSON dialect: plans written by another scheduling program, read by the document
// reader (CPertDoc::ReadJson) when "store_type" is not "nodrix" (PertDocForeign.cpp).
#pragma once

#include "base/Json.h"

class CPertDoc;

namespace foreign {

// The "pert_links" array, read after the nodes: a link becomes a virtual work, a hung work for
// a lag, or splits its predecessor for a lead. Links that cannot be converted are skipped, each
// with a line in the error log. Links are read from native documents too.
void ReadJsonLinks(CPertDoc& doc, const JsonValue& links);
// The "partitions" array: a region divider per partition.
void ReadJsonPartitions(CPertDoc& doc, const JsonValue& partitions);
// Gives a foreign plan's works nodes up to the largest node number they name, when the file
// lists fewer nodes.
void AddForeignNodes(CPertDoc& doc);
// After a foreign plan is loaded: the planned starts become requested starts where nothing
// leads into a work, the planned times are cleared and the plan is computed and laid out again.
void ConvertForeignTimes(CPertDoc& doc);

}  // namespace foreign
