/*
 * Keeps the table of import entries and hands back the first entry whose name test accepts a path,
 * asking them in table order.
 */
#include "model/io/ImportFilter.h"

#include "model/io/LegacyArchive.h"

namespace io {

namespace {

constexpr ImportFilter kFilters[] = {
    {"打开pet文件", IsLegacyArchiveName, ReadLegacyArchive},
};

}  // namespace

std::span<const ImportFilter> ImportFilters() { return kFilters; }

const ImportFilter* FindImportFilter(const QString& path) {
  // A path no entry accepts gives null.
  for (const ImportFilter& filter : kFilters)
    if (filter.can_open(path)) return &filter;
  return nullptr;
}

}  // namespace io
