/*
 * Builds the preview dialog: a page view fed by two callbacks into the page driver, and a toolbar
 * whose actions go to the view or to handlers here. The view asks Sheet for the page count and the
 * sheet's measures, and asks the picture callback for the pages it shows. Every handler that
 * changes the layout or the scale therefore ends by calling updatePreview, which recounts the
 * pages and drops the kept pictures. The driver and the printer are held by reference, so both
 * must outlive the dialog.
 */
#include "views/print/PrintPreviewDialog.h"

#include <QAction>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "model/document/PertDoc.h"
#include "views/ViewTexts.h"
#include "views/print/PageSetup.h"
#include "views/print/PrintCommands.h"

namespace printing {

CPrintPreviewDialog::CPrintPreviewDialog(CPrintPageDriver& driver, QPrinter& printer,
                                         QWidget* parent)
    : QDialog(parent), m_driver(driver), m_printer(printer) {
  setWindowTitle(QString::fromUtf8(viewtexts::kPreviewTitle));
  // Both callbacks capture this and read the dialog's driver and printer references each time the
  // view calls them, so they always see the current printer settings.
  m_preview = new CPreviewPages([this] { return Sheet(); },
                                [this](const std::vector<int>& pages, double scale) {
                                  return m_driver.PreviewPictures(m_printer, pages, scale);
                                },
                                this);

  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
  bar->addAction(text(viewtexts::kPreviewPrint), this, &CPrintPreviewDialog::OnPrint);
  bar->addAction(text(viewtexts::kPreviewNext), this,
                 [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
  bar->addAction(text(viewtexts::kPreviewPrev), this,
                 [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
  bar->addAction(text(viewtexts::kPreviewZoomIn), m_preview, [this] { m_preview->zoomIn(); });
  bar->addAction(text(viewtexts::kPreviewZoomOut), m_preview, [this] { m_preview->zoomOut(); });
  bar->addAction(text(viewtexts::kPreviewFitToPaper), this, &CPrintPreviewDialog::OnFitToPaper);
  bar->addAction(text(viewtexts::kPreviewPageSetup), this, &CPrintPreviewDialog::OnPageSetup);
  m_combo = new QComboBox(bar);
  m_combo->setObjectName(QStringLiteral("ScaleCombo"));
  for (const char* mode : viewtexts::kPrintScaleModeTexts) m_combo->addItem(text(mode));
  // The combo's item index doubles as the driver's scale mode, so the texts must stay in the order
  // of the modes.
  m_combo->setCurrentIndex(m_driver.ScaleMode());
  connect(m_combo, &QComboBox::activated, this, &CPrintPreviewDialog::OnScaleCombo);
  bar->addWidget(m_combo);
  bar->addAction(text(viewtexts::kPreviewClose), this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(m_preview);
  resize(1000, 760);
}

double CPrintPreviewDialog::PictureScale() const { return m_preview->PictureScale(); }

PreviewSheet CPrintPreviewDialog::Sheet() {
  PreviewSheet sheet;
  // A printer that reports a resolution below 1 is treated as 1 dpi, so the pixel rectangles are
  // never computed at zero dpi.
  sheet.dpi = std::max(1, m_printer.resolution());
  sheet.paper = m_printer.pageLayout().fullRectPixels(sheet.dpi).size();
  sheet.printable = m_printer.pageLayout().paintRectPixels(sheet.dpi);
  // The count comes from the driver's page plan and not from any drawn picture, so the view can
  // lay out every sheet before it draws any of them.
  sheet.pages = m_driver.PreviewPageCount(m_printer);
  return sheet;
}

void CPrintPreviewDialog::OnScaleCombo(int index) {
  // Brings the combo in line when the handler is called directly with an index rather than from
  // the combo itself.
  if (m_combo->currentIndex() != index) m_combo->setCurrentIndex(index);
  m_driver.ComputePrintScale(index, PrinterFacts::Of(m_printer));
  // The scale is saved in the document, so the document is marked modified and its other views are
  // redrawn.
  m_driver.Document().SetModifiedAndUpdate();
  m_preview->updatePreview();
}

void CPrintPreviewDialog::OnFitToPaper() {
  // FitToPaper reports whether it changed anything; only then are the pages recounted and drawn
  // again.
  if (m_driver.FitToPaper(PrinterFacts::Of(m_printer))) m_preview->updatePreview();
}

void CPrintPreviewDialog::OnPageSetup() {
  RunPageSetup(m_driver.Document(), this);
  // The new page settings are copied onto the shared printer before the view asks Sheet again.
  ApplyDocumentPage(m_driver.Document(), m_printer);
  m_preview->updatePreview();
}

void CPrintPreviewDialog::OnPrint() {
  ReportPrint(m_driver.Document());
  QPrintDialog dialog(&m_printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  m_driver.Print(m_printer);
  // The preview closes only after it has printed; a cancelled print dialog leaves it open.
  accept();
}

}  // namespace printing
