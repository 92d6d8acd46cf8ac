/*
 * Keeps the 32 colours of a colour set, fills them from the screen or print default tables, and
 * stores them as a JSON object keyed by the rows of kWriteOrder. Writing walks every row. Reading
 * takes the required rows directly and then resolves the optional ones, each with its own
 * fallback, in an order where some fallbacks depend on colours set just before.
 */
#include "model/settings/PertColorSet.h"

#include "base/JsonNumbers.h"

namespace {

// Colours written as COLORREF values (0x00BBGGRR). Slot 30 of the screen set and slot 10 of
// the print set have no default: kKeep marks them.
constexpr std::int64_t kKeep = -1;

// One entry per colour slot, in slot order: entry i becomes colors[i] in Apply.
constexpr std::array<std::int64_t, CPertColorSet::kCount> kScreenDefaults = {
    0x008080, 0xFFFFFF, 0x0000FF, 0x00FFFF, 0x0000FF, 0x909090, 0x0000FF, 0xC08080,
    0x000000, 0xFFFF00, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xC0C0C0, 0xFFFFFF, 0x808000,
    0x00FF00, 0x0000FF, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0x00FF00,
    0x00FF00, 0x00FFFF, 0xFFFF00, 0x00FFFF, 0xFFFF00, 0xFF00FF, kKeep,    0x00FFFF,
};

// Same layout as kScreenDefaults, used for the print set.
constexpr std::array<std::int64_t, CPertColorSet::kCount> kPrintDefaults = {
    0x000000, 0x000000, 0x0000FF, 0x00FFFF, 0x0000FF, 0x909090, 0x0000FF, 0x000000,
    0xFFFFFF, 0x0000FF, kKeep,    0xFF0000, 0x0000FF, 0xFF00FF, 0x000000, 0xFFFF00,
    0x00FF00, 0x0000FF, 0xFF0000, 0x008000, 0x0000FF, 0x000000, 0x000000, 0x000000,
    0x808000, 0x000000, 0x00FF00, 0xFF0000, 0x00FF00, 0x0000FF, 0xCCCCCC, 0xFF0000,
};

// Overwrites every slot whose default is not kKeep. A kKeep slot keeps whatever the set held,
// which is 0 for a newly constructed set.
void Apply(std::array<COLORREF, CPertColorSet::kCount>& colors,
           const std::array<std::int64_t, CPertColorSet::kCount>& defaults) {
  for (int i = 0; i < CPertColorSet::kCount; ++i) {
    if (defaults[i] != kKeep) colors[i] = static_cast<COLORREF>(defaults[i]);
  }
}

// One stored colour: its JSON key, the slot it reads or writes, and whether ReadJson takes it in
// its first loop.
struct KeyedColor {
  const char* key;
  int index;
  bool required;  // read from every colour-set object; an absent one reads as 0 (black)
};

// The writer's order. "milestonefontcolor" repeats the milestone colour. The reader takes the
// required members only.
constexpr KeyedColor kWriteOrder[] = {
    {"timevertlinecolor", CPertColorSet::kTimeVertLine, true},
    {"unoverjobcolor", CPertColorSet::kUnoverJob, true},
    {"unoverkeyjobcolor", CPertColorSet::kUnoverKeyJob, true},
    {"framecolor", CPertColorSet::kFrame, true},
    {"backgroundcolor", CPertColorSet::kBackground, true},
    {"virtualjobcolor", CPertColorSet::kVirtualJob, true},
    {"hungjobcolor", CPertColorSet::kHungJob, true},
    {"tablecolor", CPertColorSet::kTable, true},
    {"milestonecolor", CPertColorSet::kMilestone, true},
    {"annobordercolor", CPertColorSet::kAnnoBorder, false},
    {"assistantjobcolor", CPertColorSet::kAssistantJob, true},
    {"progresslinecolor", CPertColorSet::kProgressLine, false},
    {"freetimecolor", CPertColorSet::kFreeTime, true},
    {"srcsumcolor", CPertColorSet::kSrcSum, true},
    {"srcdistcolor", CPertColorSet::kSrcDist, true},
    {"srcsscolor", CPertColorSet::kSrcSS, true},
    {"frozentimecolor", CPertColorSet::kFrozenTime, false},
    {"srcfontcolor", CPertColorSet::kSrcFont, true},
    {"src_label_font_color", CPertColorSet::kSrcLabelFont, false},
    {"workfontcolor", CPertColorSet::kWorkFont, true},
    {"numfontcolor", CPertColorSet::kNumFont, true},
    {"titlefontcolor", CPertColorSet::kTitleFont, true},
    {"scriptfontcolor", CPertColorSet::kScriptFont, true},
    {"script1fontcolor", CPertColorSet::kScript1Font, true},
    {"tablefontcolor", CPertColorSet::kTableFont, true},
    {"jobtypefontcolor", CPertColorSet::kJobTypeFont, true},
    {"milestonefontcolor", CPertColorSet::kMilestone, false},
    {"annotationfontcolor", CPertColorSet::kAnnotationFont, false},
};

}  // namespace

void CPertColorSet::SetScreenDefaults() { Apply(colors, kScreenDefaults); }

void CPertColorSet::SetPrintDefaults() { Apply(colors, kPrintDefaults); }

// Writes every row of kWriteOrder in order, so kMilestone goes out twice: once as "milestonecolor"
// and once as "milestonefontcolor".
void CPertColorSet::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  for (const KeyedColor& c : kWriteOrder) {
    // The key is passed as a string reference, not a copy; the static key table lives for the
    // whole program, so the reference stays valid.
    object.AddMember(rapidjson::StringRef(c.key), JsonValue(static_cast<unsigned>(colors[c.index])),
                     allocator);
  }
}

// The required rows are read first because two fallbacks below use their results: kAnnoBorder
// falls back to kMilestone and kSrcLabelFont falls back to kSrcDist.
void CPertColorSet::ReadJson(const JsonValue& object) {
  for (const KeyedColor& c : kWriteOrder)
    if (c.required) colors[c.index] = JsonGetUint32(object, c.key);
  colors[kAnnoBorder] = JsonHasMember(object, "annobordercolor")
                            ? JsonGetUint32(object, "annobordercolor")
                            : colors[kMilestone];
  // Without "progresslinecolor" the colour comes from "jobslinecolor"; when both are absent it
  // reads as 0.
  colors[kProgressLine] = JsonHasMember(object, "progresslinecolor")
                              ? JsonGetUint32(object, "progresslinecolor")
                              : JsonGetUint32(object, "jobslinecolor");
  // A missing "frozentimecolor" gets a fixed colour rather than 0.
  colors[kFrozenTime] = JsonHasMember(object, "frozentimecolor")
                            ? JsonGetUint32(object, "frozentimecolor")
                            : COLORREF{0x0000FF};
  colors[kSrcLabelFont] = JsonHasMember(object, "src_label_font_color")
                              ? JsonGetUint32(object, "src_label_font_color")
                              : colors[kSrcDist];
  // "milestonefontcolor" is written with the milestone colour but is read into kAnnotationFont.
  // "annotationfontcolor" is read after it, so it wins when both exist. When neither exists,
  // kAnnotationFont keeps its value.
  if (JsonHasMember(object, "milestonefontcolor"))
    colors[kAnnotationFont] = JsonGetUint32(object, "milestonefontcolor");
  if (JsonHasMember(object, "annotationfontcolor"))
    colors[kAnnotationFont] = JsonGetUint32(object, "annotationfontcolor");
}
