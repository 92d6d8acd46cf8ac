// The print commands of a document window over the one page driver and the process-wide
// printer: print (with the print dialog), print preview, page setup and printer setup.
#pragma once

#include "views/print/PageDriver.h"

class CPertDoc;
class QWidget;

namespace printing {

class CPrintCommands {
 public:
  CPrintCommands(CPertDoc& doc, QWidget* owner);

  CPrintPageDriver& Driver() { return m_driver; }

  // Print: the print dialog on the process-wide printer, then every chosen page.
  void Print();
  // The diagram's print preview (the calendar flag is cleared first).
  void PrintPreview();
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
