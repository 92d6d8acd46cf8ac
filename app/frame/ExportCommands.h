// The File > Export commands: each asks for a file name with a save dialog of its file type
// and writes the plan's picture, PDF page, CSV table or text table there.
#pragma once

class CPertDoc;

namespace exportcmd {

// Runs the export of the command id (cmd::kExportPicture, kExportPdf, kExportCsv or
// kExportText); false when the planner cancelled the dialog or the export failed.
bool Run(CPertDoc& doc, int id);

// The scale in per cent of the exported picture of a diagram `width` x `height` pixels at
// 100 per cent: 100, or less for a diagram whose picture would pass the picture limit.
int PicturePercent(long long width, long long height);

}  // namespace exportcmd
