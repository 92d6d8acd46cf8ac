#include "views/print/PrintCommands.h"

#include <QPrintDialog>
#include <QPrinter>

#include "base/ShellServices.h"
#include "views/ViewTexts.h"
#include "views/print/PageSetup.h"
#include "views/print/PrintPreviewDialog.h"

namespace printing {

CPrintCommands::CPrintCommands(CPertDoc& doc, QWidget* owner)
    : m_doc(doc), m_owner(owner), m_driver(doc) {}

void CPrintCommands::Print() {
  LogUsageEvent(QByteArray(viewtexts::kActionPrint), QByteArray());
  QPrinter& printer = SharedPrinter();
  ApplyDocumentPage(m_doc, printer);
  m_driver.Layout(PrinterFacts::Of(printer));
  const int pages = m_driver.ComputePageCount(PrinterFacts::Of(printer)).Count();
  QPrintDialog dialog(&printer, m_owner);
  dialog.setMinMax(1, pages);
  if (dialog.exec() != QDialog::Accepted) return;
  m_driver.Print(printer);
}

void CPrintCommands::PrintPreview() {
  LogUsageEvent(QByteArray(viewtexts::kActionPrintPreview), QByteArray());
  m_driver.SetCalendarPrint(false);
  QPrinter& printer = SharedPrinter();
  ApplyDocumentPage(m_doc, printer);
  CPrintPreviewDialog dialog(m_driver, printer, m_owner);
  dialog.exec();
}

void CPrintCommands::PageSetup() { RunPageSetup(m_doc, m_owner); }

void CPrintCommands::PrinterSetup() {
  LogUsageEvent(QByteArray(viewtexts::kActionPageSetup), QByteArray());
  QPrintDialog dialog(&SharedPrinter(), m_owner);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile);
  dialog.exec();
}

}  // namespace printing
