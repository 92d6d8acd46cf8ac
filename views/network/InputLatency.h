// How long the user waits: with NODRIX_TIMING set in the environment, the network view writes a
// line to standard error for each input that led to a repaint (a mouse release, a wheel turn, a
// drag of the overview's frame, the clear, select-all, undo and redo commands): the time from the
// input's arrival to the end of the paint that followed it, with the input's own handling and the
// paint apart.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>

class CInputLatency {
 public:
  using Sink = std::function<void(const QString& line)>;

  // Whether NODRIX_TIMING is set (read once per run).
  static bool EnabledByEnvironment();
  // Where the lines go; the default writes to standard error. Tests install their own.
  static void SetSink(Sink sink);

  explicit CInputLatency(bool enabled = EnabledByEnvironment()) : enabled_(enabled) {}

  // An input arrives: the clock starts (a later input before the paint starts it anew).
  void Input(const char* what);
  // The input has been handled: what follows until the paint ends is the paint's.
  void Handled();
  // A paint has ended: one line for the input waiting on it, if any.
  void Painted();
  // One line for a piece of work the view did on its own (not for an input), that took `ns`.
  void Note(const char* what, qint64 ns) const;

  bool Pending() const { return pending_; }

 private:
  bool enabled_;
  bool pending_ = false;
  const char* what_ = "";
  QElapsedTimer clock_;
  qint64 handled_ns_ = -1;
};
