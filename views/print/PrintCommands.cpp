/*
 * Runs the document window's print commands against one page driver and the shared printer that
 * SharedPrinter returns. Print and preview each first copy the document's page settings onto that
 * printer with ApplyDocumentPage, so the driver counts and draws pages for the current layout. The
 * calendar print is a driver mode that a local RAII guard switches on only for the span of one
 * command, so a later print or preview prints the diagram again.
 */
#include "views/print/PrintCommands.h"

#include <QPrintDialog>
#include <QPrinter>

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "views/ViewTexts.h"
#include "views/print/PageSetup.h"
#include "views/print/PrintPreviewDialog.h"

namespace printing {
namespace {

// The calendar print for the time of one job: the next print or preview prints the diagram.
class CalendarJob {
 public:
  // Turns the calendar print on for the guard's lifetime; the destructor turns it off again, also
  // when the command returns early or throws.
  explicit CalendarJob(CPrintPageDriver& driver) : m_driver(driver) {
    m_driver.SetCalendarPrint(true);
  }
  ~CalendarJob() { m_driver.SetCalendarPrint(false); }
  CalendarJob(const CalendarJob&) = delete;
  CalendarJob& operator=(const CalendarJob&) = delete;

 private:
  CPrintPageDriver& m_driver;
};

}  // namespace

void ReportPrint(const CPertDoc& doc) {
  LogUsageEvent(QByteArray(viewtexts::kActionPrint), doc.BuildUsageSummary());
}

CPrintCommands::CPrintCommands(CPertDoc& doc, QWidget* owner)
    : m_doc(doc), m_owner(owner), m_driver(doc) {}

void CPrintCommands::Print() {
  ReportPrint(m_doc);
  QPrinter& printer = SharedPrinter();
  ApplyDocumentPage(m_doc, printer);
  // The dialog's page range comes from the driver's job on the printer's current facts, so it
  // matches the layout applied just above.
  const int pages = m_driver.JobPages(PrinterFacts::Of(printer)).Count();
  QPrintDialog dialog(&printer, m_owner);
  // The user can choose only pages 1 through the counted total.
  dialog.setMinMax(1, pages);
  if (dialog.exec() != QDialog::Accepted) return;
  m_driver.Print(printer);
}

void CPrintCommands::OnFilePrintPreview() {
  LogUsageEvent(QByteArray(viewtexts::kActionPrintPreview), QByteArray());
  QPrinter& printer = SharedPrinter();
  ApplyDocumentPage(m_doc, printer);
  CPrintPreviewDialog dialog(m_driver, printer, m_owner);
  dialog.exec();
}

void CPrintCommands::PrintDiagramPreview() {
  // Clears a calendar mode that may still be set, so this preview always shows the diagram.
  m_driver.SetCalendarPrint(false);
  OnFilePrintPreview();
}

void CPrintCommands::OnPrintWithPreview() {
  // The guard lives until the command returns, so both the preview and the print below run in
  // calendar mode.
  const CalendarJob calendar(m_driver);
  if (AfxMessageBox(QString::fromUtf8(viewtexts::kPreviewFirstQuestion), win::MB_YESNO) ==
      win::IDYES) {
    LogUsageEvent(QByteArray(viewtexts::kActionPrintPreview), QByteArray());
    OnFilePrintPreview();
  } else {
    Print();
  }
}

void CPrintCommands::PageSetup() { RunPageSetup(m_doc, m_owner); }

void CPrintCommands::PrinterSetup() {
  LogUsageEvent(QByteArray(viewtexts::kActionPageSetup), QByteArray());
  QPrintDialog dialog(&SharedPrinter(), m_owner);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile);
  dialog.exec();
}

}  // namespace printing
