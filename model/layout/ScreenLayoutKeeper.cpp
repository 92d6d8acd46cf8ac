/*
 * Saves the page layout, the detail flag and the position of every non-null work, work type, group
 * and region, visited in one fixed order. The destructor writes them back in that same order, so a
 * print or export pass leaves them as it found them.
 */
#include "model/layout/ScreenLayoutKeeper.h"

#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"

namespace {

// Every element with a place of its own, always in the same order.
template <typename Visit>
void ForEachPlacedCell(CPertDoc& doc, Visit&& visit) {
  const auto each = [&](auto& list) {
    for (auto* cell : list)
      if (cell) visit(*cell);
  };
  each(doc.tasks);
  each(doc.task_types);
  each(doc.groups);
  each(doc.group_shows);
}

}  // namespace

ScreenLayoutKeeper::ScreenLayoutKeeper(CPertDoc& doc)
    : m_doc(doc), m_page(doc.page), m_detail(doc.detail_flag) {
  ForEachPlacedCell(m_doc, [this](CPertCell& cell) { m_places.push_back(cell.position); });
}

ScreenLayoutKeeper::~ScreenLayoutKeeper() {
  m_doc.page = m_page;
  m_doc.detail_flag = m_detail;
  size_t i = 0;
  ForEachPlacedCell(m_doc, [&](CPertCell& cell) {
    // Positions go back by index, so any cell past the saved count keeps the place the pass gave
    // it.
    if (i < m_places.size()) cell.position = m_places[i++];
  });
}
