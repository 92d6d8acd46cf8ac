/*
 * Keeps the printing flag in one file-local bool that IsPrinting reads and SetPrinting writes.
 */
#include "views/print/PrintFlag.h"

namespace printflag {
namespace {
bool g_printing = false;
}  // namespace

bool IsPrinting() { return g_printing; }
void SetPrinting(bool printing) { g_printing = printing; }

}  // namespace printflag
