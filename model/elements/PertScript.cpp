#include "model/elements/PertScript.h"

#include <utility>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/JsonUnknownMembers.h"

CPertScript::CPertScript(CPertDoc* document)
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

// The stored members in the order they are written. The start-time, end-time and
// total-duration values go under two keys each; the reader takes the "_1" one.
constexpr std::string_view kStoredKeys[] = {
    "script0",     "visible",  "width",       "height",   "left_margin", "right_margin",
    "warning_num", "position", "picture_bar", "script11", "script21",    "script22",
    "script31",    "script32", "script41",    "script42", "script51",    "script52",
    "script61",    "script62", "script62_1",  "script71", "script72",    "script72_1",
    "script81",    "script82", "script91",    "script92", "script92_1",  "script10",
    "developer",   "sDate"};

}  // namespace

void CPertScript::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  const auto text = [&](const char* key, const QString& value) {
    object.AddMember(JsonValue(rapidjson::StringRef(key)), JsonMakeString(value, allocator),
                     allocator);
  };
  const auto number = [&](const char* key, int value) {
    object.AddMember(JsonValue(rapidjson::StringRef(key)), JsonValue(value), allocator);
  };
  text("script0", script0);
  number("visible", visible);
  number("width", width);
  number("height", height);
  number("left_margin", left_margin);
  number("right_margin", right_margin);
  number("warning_num", warning_num);
  number("position", position);
  number("picture_bar", picture_bar);
  text("script11", script11);
  text("script21", script21);
  text("script22", script22);
  text("script31", script31);
  text("script32", script32);
  text("script41", script41);
  text("script42", script42);
  text("script51", script51);
  text("script52", script52);
  text("script61", script61);
  text("script62", script62);
  text("script62_1", script62);
  text("script71", script71);
  text("script72", script72);
  text("script72_1", script72);
  text("script81", script81);
  text("script82", script82);
  text("script91", script91);
  text("script92", script92);
  text("script92_1", script92);
  text("script10", script10);
  text("developer", developer);
  text("sDate", sDate);
  JsonAppendMembers(object, unknown_members, allocator);
}

void CPertScript::ReadJson(const JsonValue& object) {
  const auto text = [&](const char* key) { return JsonGetString(object, key); };
  // Read only when present: otherwise the value stays as it was.
  const auto textIfPresent = [&](const char* key, QString& value) {
    if (JsonHasMember(object, key)) value = JsonGetString(object, key);
  };
  const auto numberIfPresent = [&](const char* key, int& value) {
    if (JsonHasMember(object, key)) value = JsonGetInt32(object, key);
  };
  script0 = text("script0");
  visible = JsonHasMember(object, "visible") ? JsonGetInt32(object, "visible") : 1;
  width = JsonGetInt32(object, "width");
  height = JsonGetInt32(object, "height");
  left_margin = JsonGetInt32(object, "left_margin");
  right_margin = JsonGetInt32(object, "right_margin");
  numberIfPresent("warning_num", warning_num);
  numberIfPresent("position", position);
  numberIfPresent("picture_bar", picture_bar);
  script11 = text("script11");
  script21 = text("script21");
  script22 = text("script22");
  script31 = text("script31");
  script32 = text("script32");
  script41 = text("script41");
  script42 = text("script42");
  script51 = text("script51");
  script52 = text("script52");
  script61 = text("script61");
  // The plain "script62", "script72" and "script92" are not read: the values the program
  // fills in itself come from the "_1" keys alone.
  textIfPresent("script62_1", script62);
  script71 = text("script71");
  textIfPresent("script72_1", script72);
  script81 = text("script81");
  script82 = text("script82");
  script91 = text("script91");
  textIfPresent("script92_1", script92);
  script10 = text("script10");
  developer = text("developer");
  sDate = text("sDate");
  JsonKeepUnknownMembers(object, kStoredKeys, unknown_members);
}
