// One action per command id, shared by the menus, the toolbars and the keyboard: its label,
// tooltip, shortcuts, check state and radio group live here once. Triggering an action sends
// its id along the command route; the update pass asks the same route for the state of every
// action.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "model/document/CommandState.h"

class CCommandTarget;
class QActionGroup;

class CCommandRegistry : public QObject {
  Q_OBJECT

 public:
  // The targets of the route in the order they are asked.
  using Route = std::function<std::vector<CCommandTarget*>()>;

  explicit CCommandRegistry(QObject* parent = nullptr);

  // The action of the id, made with the label on first use; later calls return the same action
  // (a later label is ignored). Labels keep their "\t" shortcut text for the menus.
  QAction* Add(int id, const QString& label);
  // The status bar's text of a menu label: the label without its shortcut text and without the
  // mark of its mnemonic letter.
  static QString StatusTipOf(const QString& label);
  // The action of the id, or null when none was made.
  QAction* Find(int id) const;
  // An entry that shows its own label but stands for the command of the id (a command that
  // sits in two menus under two names): triggering it runs the command, and it follows the
  // command's enabled and checked state.
  QAction* AddAlias(int id, const QString& label, QObject* owner);

  void SetShortcuts(int id, const QList<QKeySequence>& keys);
  void SetToolTip(int id, const QString& tip);
  void SetCheckable(int id);
  // Puts the ids into one exclusive radio group.
  void SetRadioGroup(const std::vector<int>& ids);

  // A command this version offers no dialog or function for: it stays disabled whatever the route
  // answers, is never sent along the route, and its status tip (and the tip of its button) says
  // why.
  void SetUnavailable(int id, const QString& tip);
  bool IsUnavailable(int id) const { return m_unavailable.count(id) != 0; }

  void SetRoute(Route route) { m_route = std::move(route); }
  // Sends the command along the route; false when no target handled it.
  bool Execute(int id);
  // The state of the command as the route reports it (disabled when no target handles it).
  CommandState QueryState(int id) const;
  // Applies the route's states to every action.
  void UpdateAll();

  std::vector<int> Ids() const;

 signals:
  // After a command ran, so the frame can refresh its menus and buttons at once.
  void executed(int id);

 private:
  std::map<int, QAction*> m_actions;
  std::set<int> m_unavailable;
  Route m_route;
  bool m_updating = false;
};
