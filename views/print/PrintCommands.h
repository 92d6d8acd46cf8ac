// The print commands of a document window over the one page driver and the process-wide
// printer: print (with the print dialog), print preview, the calendar print, page setup and
// printer setup.
#pragma once

#include "views/print/PageDriver.h"

class CPertDoc;
class QWidget;

namespace printing {

// Reports a print to the usage hook: the action "打印" with the plan's summary.
void ReportPrint(const CPertDoc& doc);

class CPrintCommands {
 public:
  CPrintCommands(CPertDoc& doc, QWidget* owner);

  CPrintPageDriver& Driver() { return m_driver; }

  // Print: the print dialog on the process-wide printer, then every chosen page.
  void Print();
  // The print preview of what Print prints.
  void OnFilePrintPreview();
  // The file menu's print: the diagram's preview.
  void PrintDiagramPreview();
  // The calendar print, a year a page: asks whether to preview it first; Yes previews it, No
  // prints it. The next print prints the diagram again.
  void OnPrintWithPreview();
  // The page setup dialog.
  void PageSetup();
  // The printer dialog alone: choose the printer without printing.
  void PrinterSetup();

 private:
  CPertDoc& m_doc;
  QWidget* m_owner;
  CPrintPageDriver m_driver;
};

}  // namespace printing
