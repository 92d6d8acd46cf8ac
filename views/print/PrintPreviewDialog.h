// The print preview: the pages of the one page driver on the process-wide printer, shown by
// the preview's page view in a dialog with its toolbar: print, next and previous page, zoom in
// and out, fit the drawing to the paper, page setup, and the scale-mode combo box. Each page is
// shown as the driver's picture of the printed page at the zoom it is shown at, so that it
// shows what the paper shows: its lines and dots as long and as fine, and nothing beyond the
// paper's edge. The pages are counted from the page layout, and a page is drawn only when it
// comes into view.
#pragma once

#include <QDialog>

#include "views/print/PageDriver.h"
#include "views/print/PreviewPages.h"

class QComboBox;
class QPrinter;

namespace printing {

class CPrintPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  CPrintPreviewDialog(CPrintPageDriver& driver, QPrinter& printer, QWidget* parent = nullptr);

  CPreviewPages* Preview() const { return m_preview; }
  QComboBox* ScaleCombo() const { return m_combo; }

  // The combo's index is the scale mode: the scale for the printer, the document marked
  // modified and its views updated, the pages drawn again.
  void OnScaleCombo(int index);
  // Stretches the rows so that, printed at the width's scale, the diagram fills the paper;
  // refused in the bar network.
  void OnFitToPaper();
  void OnPageSetup();
  void OnPrint();

  // Picture pixels per printer pixel at the view's zoom.
  double PictureScale() const;

 private:
  // The page count and the sheet's measures of the job on the printer.
  PreviewSheet Sheet();

  CPrintPageDriver& m_driver;
  QPrinter& m_printer;
  CPreviewPages* m_preview = nullptr;
  QComboBox* m_combo = nullptr;
};

}  // namespace printing
