/*
 * Builds the notes box with its default captions and moves its stored members to and from JSON
 * through one table, kMembers, which the writer and the reader walk in the same order. Each entry
 * names a key, a pointer to either a number or a text member, and how an absent key is read. The
 * writer adds every entry and then appends the kept unknown members. The reader skips write-only
 * entries, fills the rest by their rule, and keeps each member whose key is not in the table, so
 * the next write puts it back.
 */
#include "model/elements/PertScript.h"

#include <string>
#include <string_view>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/JsonUnknownMembers.h"

// Only the captions get values here. The size, margins, counts and switches keep their in-class
// defaults, and the value texts (script22 to script92), sDate, remark and footnotes start empty.
CPertScript::CPertScript(CPlanContext* document)
    : CPertCell(document),
      script0(QString::fromUtf8("网络图说明")),
      script11(QString::fromUtf8("Korvane科技有限公司")),
      script21(QString::fromUtf8("项目负责人")),
      script31(QString::fromUtf8("绘图人")),
      script41(QString::fromUtf8("审核人")),
      script51(QString::fromUtf8("校对人")),
      script61(QString::fromUtf8("起始时间")),
      script71(QString::fromUtf8("结束时间")),
      script81(QString::fromUtf8("文件名")),
      script91(QString::fromUtf8("总工期")),
      script10(QString::fromUtf8("\n  备注：")),
      developer(QString::fromUtf8("Korvane·Lumeth网络计划制作")),
      legend_caption(QString::fromUtf8("图例")),
      warning_caption(QString::fromUtf8("工期风险预警")),
      second_heading(QString::fromUtf8("网络图说明")) {}

namespace {

// How the reader takes a stored member.
enum class Read {
  kRequired,   // absent: 0 or the empty text
  kIfPresent,  // absent: the value stays
  kNot,        // written, never read
  kOrOne,      // absent: 1
};

// The stored members in the order they are written: a number or a text each. The start-time,
// end-time and total-duration values go under two keys each; the reader takes the "_1" one,
// the values the program fills in itself.
struct Member {
  std::string_view key;
  // Number() and Text() each set one of the two pointers and leave the other null; the writer and
  // the reader branch on `number` alone.
  int CPertScript::*number;
  QString CPertScript::*text;
  Read read;
};

constexpr Member Number(std::string_view key, int CPertScript::*field, Read read) {
  return {key, field, nullptr, read};
}
constexpr Member Text(std::string_view key, QString CPertScript::*field,
                      Read read = Read::kRequired) {
  return {key, nullptr, field, read};
}

// A file that holds "script62" but no "script62_1" leaves script62 as it was before the read,
// because the kNot entry is never read and the kIfPresent entry skips an absent key.
constexpr Member kMembers[] = {
    Text("script0", &CPertScript::script0),
    Number("visible", &CPertScript::visible, Read::kOrOne),
    Number("width", &CPertScript::width, Read::kRequired),
    Number("height", &CPertScript::height, Read::kRequired),
    Number("left_margin", &CPertScript::left_margin, Read::kRequired),
    Number("right_margin", &CPertScript::right_margin, Read::kRequired),
    Number("warning_num", &CPertScript::warning_num, Read::kIfPresent),
    Number("position", &CPertScript::position, Read::kIfPresent),
    Number("picture_bar", &CPertScript::picture_bar, Read::kIfPresent),
    Text("script11", &CPertScript::script11),
    Text("script21", &CPertScript::script21),
    Text("script22", &CPertScript::script22),
    Text("script31", &CPertScript::script31),
    Text("script32", &CPertScript::script32),
    Text("script41", &CPertScript::script41),
    Text("script42", &CPertScript::script42),
    Text("script51", &CPertScript::script51),
    Text("script52", &CPertScript::script52),
    Text("script61", &CPertScript::script61),
    Text("script62", &CPertScript::script62, Read::kNot),
    Text("script62_1", &CPertScript::script62, Read::kIfPresent),
    Text("script71", &CPertScript::script71),
    Text("script72", &CPertScript::script72, Read::kNot),
    Text("script72_1", &CPertScript::script72, Read::kIfPresent),
    Text("script81", &CPertScript::script81),
    Text("script82", &CPertScript::script82),
    Text("script91", &CPertScript::script91),
    Text("script92", &CPertScript::script92, Read::kNot),
    Text("script92_1", &CPertScript::script92, Read::kIfPresent),
    Text("script10", &CPertScript::script10),
    Text("developer", &CPertScript::developer),
    Text("sDate", &CPertScript::sDate),
};

// A linear search over the table. The kNot keys count as stored here, so a read "script62" is not
// kept as unknown and then written a second time beside the table's own write of it.
bool IsStoredKey(std::string_view key) {
  for (const Member& m : kMembers)
    if (m.key == key) return true;
  return false;
}

}  // namespace

void CPertScript::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  for (const Member& m : kMembers) {
    // The key is copied into the allocator with an explicit length, since a string_view need not
    // end in a null character.
    JsonValue key(m.key.data(), static_cast<rapidjson::SizeType>(m.key.size()), allocator);
    if (m.number) {
      object.AddMember(key, JsonValue(this->*m.number), allocator);
    } else {
      object.AddMember(key, JsonMakeString(this->*m.text, allocator), allocator);
    }
  }
  // The unknown members are added after every table member, so a read and a save keep them.
  JsonAppendMembers(object, unknown_members, allocator);
}

void CPertScript::ReadJson(const JsonValue& object) {
  for (const Member& m : kMembers) {
    // A write-only key is skipped before the presence test; its member is filled by the "_1" entry
    // that follows it.
    if (m.read == Read::kNot) continue;
    // The JSON helpers take a C string, so the view is copied into a std::string that ends in a
    // null character.
    const std::string name(m.key);
    const bool present = JsonHasMember(object, name.c_str());
    if (m.read == Read::kIfPresent && !present) continue;
    if (m.number) {
      // For example, a missing "visible" (kOrOne) gives 1, a missing "width" (kRequired) gives
      // whatever JsonGetInt32 answers for an absent key, and a missing "warning_num" (kIfPresent)
      // never reaches this line.
      this->*m.number = !present && m.read == Read::kOrOne ? 1 : JsonGetInt32(object, name.c_str());
    } else {
      this->*m.text = JsonGetString(object, name.c_str());
    }
  }
  // IsStoredKey is the filter, so every key the table lists, the write-only ones included, stays
  // out of unknown_members.
  JsonKeepUnknownMembers(object, IsStoredKey, unknown_members);
}
