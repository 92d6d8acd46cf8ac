// The print preview: the pages of the one page driver on the process-wide printer, shown by
// Qt's preview widget in a dialog of our own with its toolbar: print, next and previous page,
// zoom in and out, fit the drawing to the paper, page setup, and the scale-mode combo box.
// Each page is shown as the driver's picture of the printed page at the zoom it is shown at,
// so that it shows what the paper shows: its lines and dots as long and as fine, and nothing
// beyond the paper's edge.
#pragma once

#include <QDialog>

#include "views/print/PageDriver.h"

class QComboBox;
class QPrintPreviewWidget;
class QPrinter;

namespace printing {

class CPrintPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  CPrintPreviewDialog(CPrintPageDriver& driver, QPrinter& printer, QWidget* parent = nullptr);

  QPrintPreviewWidget* Preview() const { return m_preview; }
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
  // Draws the pages again when the zoom has changed since they were drawn.
  void FollowZoom();

  CPrintPageDriver& m_driver;
  QPrinter& m_printer;
  double m_pictureScale = 0;  // of the pages shown
  bool m_redrawQueued = false;
  QPrintPreviewWidget* m_preview = nullptr;
  QComboBox* m_combo = nullptr;
};

}  // namespace printing
