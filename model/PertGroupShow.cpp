/*
 * Builds a display group holding its document and name, with cell type 10.
 */
#include "model/PertGroupShow.h"

CPertGroupShow::CPertGroupShow(CPertDoc* document, const QString& groupName)
    : owner(document), name(groupName) {
  // Overrides the job_type default with 10, distinct from the 2 of CPertGroup and the 7 of
  // CPertJobType.
  job_type = 10;
}
