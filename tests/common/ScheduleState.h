// What a schedule computation leaves in nodes and works, as labelled values for the tests that
// compare two computations field by field.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"

namespace testsupport {

using LabelledState = std::vector<std::pair<std::string, long long>>;

// The computed times of a node and its critical flag; `at` names the node in the labels.
inline void AppendNodeTimes(LabelledState& state, const CPertDot& node, const std::string& at) {
  for (auto [name, value] : {std::pair{"ET", node.early_time},
                             {"LT", node.late_time},
                             {"NT", node.event_time},
                             {"first start", node.first_out_start},
                             {"critical", node.critical}})
    state.emplace_back(name + at, value);
}

// The nodes, duration and computed and forecast times of a work with its critical flag and
// time1; `at` names the work in the labels.
inline void AppendWorkTimes(LabelledState& state, const CPertJob& work, const std::string& at) {
  for (auto [name, value] : {std::pair{"start node", work.pert_predot},
                             {"end node", work.pert_postdot},
                             {"start", work.compute_start_time},
                             {"finish", work.compute_stop_time},
                             {"forecast start", work.estimate_start_time},
                             {"forecast finish", work.estimate_stop_time},
                             {"critical", work.is_keywork},
                             {"duration", work.duration},
                             {"time1", work.time1}})
    state.emplace_back(name + at, value);
}

}  // namespace testsupport
