/*
 * Keeps one printer for the whole process and moves the document's paper code, orientation code
 * and millimetre margins into it and back out of the page-setup dialog. RunPageSetup ties the
 * pieces together in a fixed order: apply the document's page, load its margins so the dialog
 * shows them, run the dialog, take the result on OK, then apply the document's page again.
 * TakePageSetup compares before it overwrites, so its answer reflects what the dialog changed.
 */
#include "views/print/PageSetup.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <cmath>

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProp.h"
#include "views/ViewTexts.h"

namespace printing {
namespace {

constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr int kA4 = 9;

// Margins within 0.005 mm count as equal, so a margin read back as 10.004 against a stored 10.0 is
// not a change.
bool Differs(double a, double b) { return std::fabs(a - b) > 0.005; }

}  // namespace

QPrinter& SharedPrinter() {
  // The printer is built on the first call and never deleted, so the dialog's choices carry over
  // to later prints.
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    p->setFullPage(false);
    return p;
  }();
  return *printer;
}

void ApplyDocumentPage(const CPertDoc& doc, QPrinter& printer) {
  QPageSize size(QPageSize::id(doc.paper_size));
  // A code Qt does not know gives an invalid size, and the printer gets A4 instead.
  if (!size.isValid()) size = QPageSize(QPageSize::id(kA4));
  printer.setPageSize(size);
  // Any orientation code other than 1 gives landscape.
  printer.setPageOrientation(doc.orientation == kPortrait ? QPageLayout::Portrait
                                                          : QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool TakePageSetup(CPertDoc& doc, const QPrinter& printer, double left, double top, double right,
                   double bottom) {
  const int paper = printer.pageLayout().pageSize().windowsId();
  const int orientation =
      printer.pageLayout().orientation() == QPageLayout::Portrait ? kPortrait : kLandscape;
  const bool changed = paper != doc.paper_size || orientation != doc.orientation ||
                       Differs(left, doc.left_margin) || Differs(top, doc.top_margin) ||
                       Differs(right, doc.right_margin) || Differs(bottom, doc.bottom_margin);
  doc.left_margin = left;
  doc.top_margin = top;
  doc.right_margin = right;
  doc.bottom_margin = bottom;
  // A paper with no system code (id 0) leaves the stored paper as it was, though the comparison
  // above still counts it as a change.
  if (paper > 0) doc.paper_size = paper;
  doc.orientation = orientation;
  return changed;
}

bool RunPageSetup(CPertDoc& doc, QWidget* parent) {
  LogUsageEvent(QByteArray(viewtexts::kActionPageSetup), QByteArray());
  doc.pert_prop->is_show_splitline = 1;
  QPrinter& printer = SharedPrinter();
  ApplyDocumentPage(doc, printer);
  // The dialog edits the document's margins as the printer's page margins.
  printer.setPageMargins(
      QMarginsF(doc.left_margin, doc.top_margin, doc.right_margin, doc.bottom_margin),
      QPageLayout::Millimeter);
  QPageSetupDialog dialog(&printer, parent);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
  const bool changed = accepted && TakePageSetup(doc, printer, margins.left(), margins.top(),
                                                 margins.right(), margins.bottom());
  // Restores zero printer margins and the document's page, so later passes see the document's
  // values and not the dialog's margins.
  ApplyDocumentPage(doc, printer);
  if (changed) doc.SetModifiedAndUpdate();
  return accepted;
}

}  // namespace printing
