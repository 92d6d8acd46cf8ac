// The one main of the benchmark programs: the plans are built in the time zone the tests pin,
// the program's folders lie in a fresh temporary home, and Qt runs without a display so that
// texts are measured with the machine's real fonts.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#ifdef NODRIX_BENCH_WIDGETS
#include <QApplication>
#endif
#include <QTemporaryDir>

#include "base/LargePages.h"
#include "bench/BenchEnvironment.h"
#ifdef NODRIX_BENCH_WIDGETS
#include "views/network/BandedPaint.h"
#endif

int main(int argc, char** argv) {
  // The heap on large pages, as the program's start lays it out ("GLIBC_TUNABLES=
  // glibc.malloc.hugetlb=0" keeps the ordinary pages: the figures without it).
  largepages::RestartWithLargePageHeap(argv);
  QTemporaryDir home;
  benchplans::PrepareEnvironment(home);
  int qtArgc = 1;  // the benchmark's own switches are not Qt's
#ifdef NODRIX_BENCH_WIDGETS
  QApplication app(qtArgc, argv);  // the programs that paint widgets
  // The views paint their bands with threads kept for the whole program, as the program's
  // application object keeps them.
  bandpaint::ProgramBandThreads bandThreads;
#else
  QGuiApplication app(qtArgc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
