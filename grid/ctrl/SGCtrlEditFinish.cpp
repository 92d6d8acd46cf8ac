// The end of an in-place edit as the editors report it: the data source and the application
// may refuse it, and a refused end leaves the editor open with its text.
//
// This form asks and closes only: storing the text into the cell, the repaint of text that runs
// into its neighbours and continuing at the next cell are not done here yet, so a `continue`
// request and the next cell the editor hands over are not acted on.
#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGDataSource.h"
#include "grid/data/SGMem.h"
#include "grid/sheet/SGGridInfo.h"

int CSGCtrl::FinishEdit(const QString& text, int cancelled, int continueFlag, int nextCol,
                        int nextRow) {
  (void)continueFlag;
  (void)nextCol;
  (void)nextRow;
  // An editor that loses the focus after editing ended has nothing to store.
  if (!editing_) cancelled = 1;
  QString final_text = text;
  CSGDataSource* source =
      sheet_->def_data_source ? sheet_->def_data_source : sheet_->mem_data_source.get();
  const bool accepted =
      (!source ||
       source->OnEditFinish(edit_col_, edit_row_, edit_window_, &final_text, &cancelled) == 1) &&
      OnEditFinished(edit_col_, edit_row_, edit_window_, final_text, &cancelled) != 0;
  if (!accepted) return editing_ ? 0 : 1;
  if (edit_window_) edit_window_->hide();
  editing_ = 0;
  return 1;
}
