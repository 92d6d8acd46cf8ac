/*
 * A target driven by a table that maps each id to a handler and an optional update rule; a later
 * On or OnRange for the same id replaces the earlier entry.
 */
#include "app/frame/CommandTarget.h"

void CCommandMap::OnRange(int first, int last, const Handler& handler, const Update& update) {
  for (int id = first; id <= last; ++id) m_entries[id] = Entry{handler, update};
}

bool CCommandMap::OnCommand(int id) {
  const auto it = m_entries.find(id);
  if (it == m_entries.end() || !it->second.handler) return false;
  it->second.handler(id);
  return true;
}

bool CCommandMap::OnUpdateCommand(int id, CommandState& state) {
  const auto it = m_entries.find(id);
  if (it == m_entries.end()) return false;
  state = it->second.update ? it->second.update(id) : CommandState{true, false};
  return true;
}
