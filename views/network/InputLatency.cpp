/*
 * Measures how long an input waits for a repaint. Input starts the clock, the first Handled after
 * it records the handling time, and Painted writes one line and clears the pending input. Lines go
 * to one process-wide sink, or to standard error when no sink is set.
 */
#include "views/network/InputLatency.h"

#include <QByteArray>
#include <cstdio>
#include <utility>

namespace {

CInputLatency::Sink& CurrentSink() {
  // A function-local static, so the sink exists before its first use.
  static CInputLatency::Sink sink;
  return sink;
}

double Milliseconds(qint64 ns) { return static_cast<double>(ns) / 1e6; }

void WriteLine(const QString& line) {
  if (CurrentSink()) {
    CurrentSink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
  }
}

}  // namespace

bool CInputLatency::EnabledByEnvironment() {
  // A static const, so the environment is read only on the first call.
  static const bool enabled = !qEnvironmentVariableIsEmpty("NODRIX_TIMING");
  return enabled;
}

void CInputLatency::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void CInputLatency::Note(const char* what, qint64 ns) const {
  if (!enabled_) return;
  WriteLine(QStringLiteral("nodrix timing: %1 %2 ms")
                .arg(QString::fromLatin1(what))
                .arg(Milliseconds(ns), 0, 'f', 2));
}

void CInputLatency::Input(const char* what) {
  if (!enabled_) return;
  what_ = what;
  pending_ = true;
  // Cleared so that a Handled from an earlier input is not counted for this one.
  handled_ns_ = -1;
  clock_.start();
}

void CInputLatency::Handled() {
  // Only the first Handled after an Input is recorded; later calls keep it.
  if (pending_ && handled_ns_ < 0) handled_ns_ = clock_.nsecsElapsed();
}

void CInputLatency::Painted() {
  if (!pending_) return;
  pending_ = false;
  const qint64 total = clock_.nsecsElapsed();
  // When Handled never came, all the time counts as paint. For example, a total of 12.5 ms with
  // handling at 3 ms prints handling 3.00 ms and paint 9.50 ms.
  const qint64 handled = handled_ns_ < 0 ? 0 : handled_ns_;
  const QString line =
      QStringLiteral("nodrix timing: %1 to repaint %2 ms (handling %3 ms, paint %4 ms)")
          .arg(QString::fromLatin1(what_))
          .arg(Milliseconds(total), 0, 'f', 2)
          .arg(Milliseconds(handled), 0, 'f', 2)
          .arg(Milliseconds(total - handled), 0, 'f', 2);
  WriteLine(line);
}
