// The fonts and colours the paint of a plan draws most of its texts in, with the characters of
// those texts (planlooks::TextLooks): what the program's band threads set up as a plan is read,
// ahead of its first paint.
#include <QString>
#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

#include "model/document/PertDoc.h"
#include "model/document/PlanLooks.h"
#include "model/draw/ForecastBox.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

namespace {

// The characters of the texts outside Basic Latin (which gdi::WarmFont sets up), each once, at
// most `most` of them, in the order met.
class Characters {
 public:
  explicit Characters(qsizetype most) : most_(most) {}
  void Add(const QString& text) {
    for (const QChar c : text) {
      const char16_t code = c.unicode();
      if (code < 0x80 || c.isSpace() || c.isSurrogate() || seen_.test(code) ||
          found_.size() >= most_)
        continue;
      seen_.set(code);
      found_.append(c);
    }
  }
  QString Found() const { return found_; }

 private:
  qsizetype most_;
  std::bitset<0x10000> seen_;
  QString found_;
};

}  // namespace

namespace planlooks {

std::vector<TextLook> TextLooks(const CPertDoc& doc) {
  std::vector<TextLook> fonts;
  if (!doc.pert_prop) return fonts;
  const CPertProp& p = *doc.pert_prop;
  const auto add = [&](const LOGFONTW& font, COLORREF colour, const QString& characters) {
    for (TextLook& f : fonts)
      if (f.font == font && f.colour == colour) {
        Characters more(256);
        more.Add(f.characters);
        more.Add(characters);
        f.characters = more.Found();
        return;
      }
    fonts.push_back(TextLook{font, colour, characters});
  };
  // The works' names in the fonts and colours they are drawn in: their own, or the plan's.
  Characters names(256);
  constexpr size_t kFontsOfWorks = 4;
  std::vector<std::pair<LOGFONTW, COLORREF>> ofWorks;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work) continue;
    names.Add(work->name);
    if (ofWorks.size() >= kFontsOfWorks) continue;
    const std::pair<LOGFONTW, COLORREF> look{work->TextFont(), work->TextColor()};
    if (std::find(ofWorks.begin(), ofWorks.end(), look) == ofWorks.end()) ofWorks.push_back(look);
  }
  for (const auto& [font, colour] : ofWorks) add(font, colour, names.Found());
  Characters title(128);
  if (doc.project_info) {
    title.Add(doc.project_info->logic_cname);
    title.Add(doc.project_info->logic_fname);
  }
  add(p.title_logfont, doc.color_set[CPertColorSet::kTitleFont], title.Found());
  if (doc.pert_script) {
    const CPertScript& s = *doc.pert_script;
    Characters notes(256);
    notes.Add(s.script0);
    notes.Add(s.warning_caption);
    add(p.script_logfont, doc.color_set[CPertColorSet::kScriptFont], notes.Found());
    Characters table(256);
    for (const QString* text : {&s.script11, &s.script21, &s.script22, &s.script31,  &s.script32,
                                &s.script41, &s.script42, &s.script51, &s.script52,  &s.script61,
                                &s.script62, &s.script71, &s.script72, &s.script81,  &s.script82,
                                &s.script91, &s.script92, &s.script10, &s.developer, &s.sDate})
      table.Add(*text);
    table.Add(QString::fromUtf8("天年月日"));
    add(p.script1_logfont, doc.color_set[CPertColorSet::kScript1Font], table.Found());
  }
  // The project's forecast box over the window's corner: its texts, and its status line and
  // days in the colour of a finish on time or late, as the plan's file has it (the schedule is
  // computed again after).
  const QString forecast = QString::fromUtf8("项目结束要求预计：年月日按时完成超期提前天");
  add(p.data_gap_font, kForecastBoxText, forecast);
  const long long margin = doc.ProjectEndMargin();
  const COLORREF status = margin < 0 ? kForecastLateColor : kForecastOnTimeColor;
  add(p.data_gap_font, status, forecast);
  if (margin != 0) add(p.data_gap_num_font, status, QString());
  add(p.num_logfont, doc.color_set[CPertColorSet::kNumFont], QString());
  return fonts;
}

}  // namespace planlooks
