/*
 * Gives each kind of resource line its kind number at construction; the user-defined resource also
 * takes a default code and name, and keeps its plan and actual per-day arrays the same length
 * through copying and resizing.
 */
#include "model/resources/SrcKinds.h"

CSrcWorker::CSrcWorker() { kind = kSrcWorker; }

CSrcEquipment::CSrcEquipment() { kind = kSrcEquipment; }

CSrcMaterial::CSrcMaterial() { kind = kSrcMaterial; }

CSrcMoney::CSrcMoney() { kind = kSrcMoney; }

CDefineSource::CDefineSource(CPlanContext* document) : CPertSource(document) {
  kind = kSrcDefine;
  code = QStringLiteral("Z0000001");
  name = QStringLiteral("自定义资源");
}

void CDefineSource::CopyFrom(const CDefineSource& other) {
  if (&other == this) return;
  CPertSource::CopyFrom(other);
  define_src_plan = other.define_src_plan;
  define_src_real = other.define_src_real;
  // The actual values are cut or padded with 0 to the plan's length, so both arrays match even
  // when the source's did not.
  define_src_real.resize(define_src_plan.size(), 0.0);
}

void CDefineSource::SetDayCount(int n) {
  const auto size = static_cast<std::size_t>(n < 0 ? 0 : n);
  define_src_plan.resize(size, 0.0);
  define_src_real.resize(size, 0.0);
}
