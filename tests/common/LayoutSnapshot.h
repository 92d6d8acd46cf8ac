// Random plans that touch every step of the relayout, and a snapshot of everything a relayout
// writes, so that two ways of laying out a plan can be compared field by field.
#pragma once

#include <QString>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"

namespace layouttest {

// Lanes of works between layers of nodes, with every kind of work, rows out of order (some
// below 1), names on and off their arrows, own fonts, milestone dates, groups of two works, a
// display group, region descriptions, every diagram form, focus windows, day widths (some below
// zero) and a status date. Node numbers are put in order by the caller.
inline void RandomPlan(CPertDoc& doc, std::mt19937& rng, int size) {
  const testsupport::PlanBuilder plan(doc);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int lanes = 1 + pick(size);
  const int layers = 2 + pick(8);
  plan.GrowNodes(1 + lanes * layers);
  auto number = [lanes](int layer, int lane) { return 1 + layer * lanes + lane; };
  const int rows = 1 + pick(10);
  auto add = [&](int from, int to) {
    const int roll = pick(30);
    const int type = roll < 20 ? 0 : roll < 23 ? 1 : roll < 26 ? 3 : roll < 28 ? 4 : 5;
    const int duration =
        type == 1 || type == 3 ? 0 : (pick(3) == 0 ? (1 + pick(4)) * 1440 : 60 * (1 + pick(90)));
    CPertJob* w = plan.Add(from, to, duration, type, pick(rows) + (pick(7) == 0 ? -2 : 1));
    w->ext_enable = pick(3) == 0 ? 0 : pick(2) + 1;
    w->hide_name = pick(6) == 0;
    w->name = QString(pick(9), QChar(pick(2) ? u'a' : u'\u5de5'));
    w->forign_name = QString(pick(12), QChar('f'));
    if (pick(10) == 0) {
      w->use_mayfont = 1;
      w->font.lfHeight = -9 - pick(6);
    }
    if (type == 3) {
      w->ask_start_time = pick(2) ? -1 : pick(20) * 1440;
      w->ask_stop_time = pick(2) ? -1 : pick(20) * 1440;
    }
    w->is_keywork = pick(4) == 0;
  };
  for (int layer = 1; layer < layers; ++layer)
    for (int lane = 0; lane < lanes; ++lane)
      add(number(layer - 1, lane), number(layer, pick(lanes)));
  for (int extra = pick(lanes * layers + 1); extra > 0; --extra) {
    const int layer = 1 + pick(layers - 1);
    add(number(layer - 1, pick(lanes)), number(layer, pick(lanes)));
  }
  // Groups of a work and one that follows it.
  for (size_t i = 1; i + 1 < doc.tasks.size(); ++i) {
    if (pick(12) != 0) continue;
    CPertJob* a = doc.tasks[i];
    CPertJob* b = nullptr;
    for (size_t j = 1; j < doc.tasks.size(); ++j)
      if (doc.tasks[j] != a && doc.tasks[j]->pert_predot == a->pert_postdot) b = doc.tasks[j];
    if (!b || a->group || b->group || a->job_type == 3 || b->job_type == 3) continue;
    auto* group = new CPertGroup(&doc);
    group->members = {a, b};
    a->group = b->group = group;
    group->UpdateEnds();
    doc.groups.push_back(std::unique_ptr<CPertGroup>(group));
  }
  if (pick(2)) {
    std::vector<CPertWork*> shown;
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      if (pick(5) == 0) shown.push_back(doc.tasks[i]);
    auto* show = new CPertGroupShow(&doc, shown);
    show->is_show_works_line = static_cast<BYTE>(pick(2));
    show->is_use_custom_font = static_cast<BYTE>(pick(2));
    show->font.lfHeight = -20;
    for (CPertWork* w : shown) w->group_show = show;
    doc.group_shows.push_back(std::unique_ptr<CPertGroupShow>(show));
  }
  for (int n = pick(3); n > 0; --n) {
    auto* divider = new CPertJobType(&doc);
    divider->pert_row = pick(rows + 2);
    divider->is_addsplid = pick(2);
    doc.task_types.push_back(std::unique_ptr<CPertJobType>(divider));
  }
  CPertProp& prop = *doc.pert_prop;
  prop.pert_mode = pick(8);
  prop.graph_draw = pick(2);
  prop.language = pick(5);
  prop.dot_style = pick(2);
  prop.work_style = pick(2);
  prop.denominator = 2880 * (1 + pick(4)) / (1 + pick(2));
  if (pick(4) == 0) {
    prop.show_sel = 1;
    prop.show_fromtime = pick(10) * 1440;
    prop.show_totime = prop.show_fromtime + pick(10) * 1440;
  }
  doc.time_base().day_width.resize(kDayTableSize, 100);
  for (size_t d = 0; d < 40; ++d)
    if (pick(5) == 0)
      doc.time_base().day_width[d] =
          static_cast<std::int16_t>(pick(250) - (pick(10) == 0 ? 100 : 0));
  if (pick(3) == 0) doc.current_time = doc.time_base().gczero_time + pick(30) * 86400;
}

// Everything the relayout writes, one line per node, work, group and region description.
inline std::vector<std::string> Snapshot(const CPertDoc& doc) {
  std::vector<std::string> lines;
  auto line = [&lines](const char* tag, size_t index, std::initializer_list<long long> values) {
    std::ostringstream out;
    out << tag << index << ':';
    for (long long v : values) out << ' ' << v;
    lines.push_back(out.str());
  };
  line("document", 0,
       {doc.diagram_end_x, doc.start_width, doc.stop_width, doc.max_layer, doc.logic_width,
        doc.pert_prop->is_flag_show});
  // The day tables as one hash each (11,000 days).
  auto hash = [](const auto& values) {
    unsigned long long h = 14695981039346656037ull;
    for (auto v : values) h = (h ^ static_cast<unsigned long long>(v)) * 1099511628211ull;
    return static_cast<long long>(h);
  };
  line("days", 0, {hash(doc.time_base().day_x), hash(doc.time_base().day_width)});
  for (size_t k = 0; k < doc.dots.size(); ++k) {
    const CPertDot* n = doc.dots[k];
    line("node", k,
         {n->x, n->second_x, n->row, n->row_min, n->row_max, n->critical_row_min,
          n->critical_row_max, n->in_row_min, n->in_row_max, n->out_row_min, n->out_row_max,
          n->in_critical_row_min, n->in_critical_row_max, n->out_critical_row_min,
          n->out_critical_row_max, n->in_degree, n->out_degree, n->event_time});
  }
  for (size_t i = 0; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    line("work", i,
         {w->pert_predot, w->pert_postdot, w->pert_row, w->rec_start_time, w->rec_stop_time,
          w->is_visible, w->outside_focus, w->compute_start_time, w->compute_stop_time,
          w->position.left, w->position.right, w->position.top, w->position.bottom});
  }
  for (size_t g = 0; g < doc.groups.size(); ++g) {
    const CPertGroup* group = doc.groups[g];
    line("group", g,
         {group->pert_row, group->rec_start_time, group->rec_stop_time, group->position.left,
          group->position.right, group->position.top, group->position.bottom});
  }
  for (size_t t = 1; t < doc.task_types.size(); ++t) {
    const CPertJobType* divider = doc.task_types[t];
    line("divider", t,
         {divider->pert_row, divider->position.left, divider->position.right, divider->position.top,
          divider->position.bottom});
  }
  return lines;
}

// The first line where two snapshots differ, or the empty text.
inline std::string FirstDifference(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i] + "  |  " + b[i];
  if (a.size() != b.size())
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  return {};
}

}  // namespace layouttest
