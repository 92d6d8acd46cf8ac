// Page setup on the one printer of the process: the printer, paper and tray chosen in the
// dialog stay for the next print, preview and page setup. The document keeps its paper size
// and orientation (as the system's paper and orientation codes) and its four margins in
// millimetres; they go into the printer before every use and come back from the dialog.
#pragma once

class CPertDoc;
class QPrinter;
class QWidget;

namespace printing {

// The process-wide printer (high resolution; a PDF printer where no printer is installed).
QPrinter& SharedPrinter();

// Paper size code (1 letter, 5 legal, 8 A3, 9 A4, ...) and orientation code (1 portrait,
// 2 landscape) of the document into the printer; the printer's own margins are zero, the
// document's margins being drawn by the page layout.
void ApplyDocumentPage(const CPertDoc& doc, QPrinter& printer);
// The dialog's choice back into the document: margins (millimetres), paper and orientation.
// True when any of them changed.
bool TakePageSetup(CPertDoc& doc, const QPrinter& printer, double left, double top, double right,
                   double bottom);

// The page-setup command: turns the screen's page dividers on whatever the outcome, shows the
// dialog over `parent`, and on OK takes the choice; a change marks the document modified and
// updates its views. True when the user chose OK.
bool RunPageSetup(CPertDoc& doc, QWidget* parent);

}  // namespace printing
