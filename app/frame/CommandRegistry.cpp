/*
 * Keeps one QAction per command id and ties the actions to a route of command targets. Add and
 * AddAlias make the actions, and the Set calls shape them. Execute sends a triggered id to the
 * first target that handles it, and UpdateAll copies the targets' answers back into the enabled
 * and checked marks. Until SetRoute is called, Execute and QueryState answer as they do for an
 * unhandled command.
 */
#include "app/frame/CommandRegistry.h"

#include <QActionGroup>

#include "app/frame/CommandTarget.h"

CCommandRegistry::CCommandRegistry(QObject* parent) : QObject(parent) {}

// Keeps the text before the first tab and drops each mnemonic mark: "&Open\tCtrl+O" gives "Open",
// "Save && Close" gives "Save & Close", and a lone "&" at the end vanishes.
QString CCommandRegistry::StatusTipOf(const QString& label) {
  const QString text = label.section(QLatin1Char('\t'), 0, 0);
  QString tip;
  tip.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      tip += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
      tip += QLatin1Char('&');  // "&&" writes one ampersand
      ++i;
    }
  }
  return tip;
}

QAction* CCommandRegistry::Add(int id, const QString& label) {
  // An existing id keeps its first label, tip and connection.
  if (QAction* existing = Find(id)) return existing;
  auto* action = new QAction(label, this);
  action->setData(id);
  action->setStatusTip(StatusTipOf(label));
  connect(action, &QAction::triggered, this, [this, id]() {
    // While UpdateAll is running, a triggered signal runs no command.
    if (!m_updating) Execute(id);
  });
  m_actions.emplace(id, action);
  return action;
}

QAction* CCommandRegistry::Find(int id) const {
  const auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

QAction* CCommandRegistry::AddAlias(int id, const QString& label, QObject* owner) {
  QAction* primary = Find(id);
  if (!primary) primary = Add(id, label);
  auto* alias = new QAction(label, owner);
  alias->setData(id);
  alias->setStatusTip(StatusTipOf(label));
  // Qt flips a checkable alias's mark on a click, so follow runs again after Execute and sets the
  // mark back to whatever the primary action holds.
  auto follow = [primary, alias]() {
    alias->setEnabled(primary->isEnabled());
    alias->setCheckable(primary->isCheckable());
    alias->setChecked(primary->isChecked());
  };
  follow();
  connect(primary, &QAction::changed, alias, follow);
  connect(alias, &QAction::triggered, this, [this, id, follow]() {
    Execute(id);
    follow();
  });
  return alias;
}

void CCommandRegistry::SetShortcuts(int id, const QList<QKeySequence>& keys) {
  if (QAction* action = Find(id)) {
    action->setShortcuts(keys);
    // The keys act while the window that holds the action is active.
    action->setShortcutContext(Qt::WindowShortcut);
  }
}

void CCommandRegistry::SetToolTip(int id, const QString& tip) {
  if (QAction* action = Find(id)) action->setToolTip(tip);
}

void CCommandRegistry::SetCheckable(int id) {
  if (QAction* action = Find(id)) action->setCheckable(true);
}

void CCommandRegistry::SetRadioGroup(const std::vector<int>& ids) {
  auto* group = new QActionGroup(this);
  // The route sets the marks; the group only draws them as radio marks.
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  for (const int id : ids) {
    if (QAction* action = Find(id)) {
      action->setCheckable(true);
      group->addAction(action);
    }
  }
}

void CCommandRegistry::SetUnavailable(int id, const QString& tip) {
  QAction* action = Find(id);
  if (!action) return;
  // Recording the id makes Execute and QueryState stop at once for it. The reason is appended to
  // the tooltip, so a later SetToolTip on this id replaces both.
  m_unavailable.insert(id);
  action->setEnabled(false);
  action->setStatusTip(tip);
  action->setToolTip(QStringLiteral("%1（%2）").arg(action->toolTip(), tip));
}

bool CCommandRegistry::Execute(int id) {
  if (!m_route || IsUnavailable(id)) return false;
  // Targets are asked in route order and null entries are skipped; the first that returns true
  // ends the search.
  for (CCommandTarget* target : m_route()) {
    if (target && target->OnCommand(id)) {
      emit executed(id);
      return true;
    }
  }
  return false;
}

CommandState CCommandRegistry::QueryState(int id) const {
  CommandState state;
  if (!m_route || IsUnavailable(id)) return CommandState{};
  // The first target that claims the id settles its state, even if a later target handles it too.
  for (CCommandTarget* target : m_route())
    if (target && target->OnUpdateCommand(id, state)) return state;
  return CommandState{};
}

void CCommandRegistry::UpdateAll() {
  m_updating = true;
  for (const auto& [id, action] : m_actions) {
    const CommandState state = QueryState(id);
    if (action->isEnabled() != state.enabled) action->setEnabled(state.enabled);
    // An action that is not checkable gets no mark, whatever the state says.
    if (action->isCheckable() && action->isChecked() != state.checked)
      action->setChecked(state.checked);
  }
  m_updating = false;
}

std::vector<int> CCommandRegistry::Ids() const {
  std::vector<int> ids;
  ids.reserve(m_actions.size());
  // std::map yields the ids in ascending order.
  for (const auto& entry : m_actions) ids.push_back(entry.first);
  return ids;
}
