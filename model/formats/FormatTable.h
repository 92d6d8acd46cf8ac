// The table of the formats plans are opened from, one entry a format, and the open road that
// asks it. Every open of a plan (the file dialog, the command line, a file handed over by a
// second start, a recovered copy, automation) takes this road; a new format adds its class
// (DocumentFormat.h) and its entry in FormatTable.cpp.
#pragma once

#include <QString>
#include <memory>
#include <span>

class CPertDoc;

namespace formats {

class CDocumentFormat;

// Every entry in the order they are asked; the native document comes last and takes every path.
std::span<const CDocumentFormat* const> DocumentFormats();
// The entry that reads `path`: the first whose test answers yes.
const CDocumentFormat& FormatFor(const QString& path);

// Reads the file at `path` into `fresh`, a document just made, with the format that takes it: a
// missing file is refused with a message; the read plan has nothing to save, and a native plan
// is marked as read from its autosave copy or, when its file cannot be written, as read-only.
bool ReadPlanFile(CPertDoc& fresh, const QString& path);
bool ReadPlanFile(CPertDoc& fresh, const CDocumentFormat& format, const QString& path);
// The whole open: the read, then the path becomes the plan's; a converted plan is saved at once
// as a native copy in the temporary-file folder and goes on under that name.
bool OpenPlanFile(CPertDoc& fresh, const QString& path);
bool OpenPlanFile(CPertDoc& fresh, const CDocumentFormat& format, const QString& path);
// The same into a new document; null when the file cannot be read.
std::unique_ptr<CPertDoc> OpenPlanFile(const QString& path);

}  // namespace formats
