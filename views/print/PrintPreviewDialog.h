// The print preview: the pages of the one page driver on the process-wide printer, shown by
// Qt's preview widget in a dialog of our own with its toolbar: print, next and previous page,
// zoom in and out, fit the drawing to the paper, page setup, and the scale-mode combo box.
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

 private:
  CPrintPageDriver& m_driver;
  QPrinter& m_printer;
  QPrintPreviewWidget* m_preview = nullptr;
  QComboBox* m_combo = nullptr;
};

}  // namespace printing
