// Plans of another scheduling program in its JSON dialect, made at random for the tests and the
// benchmarks of the foreign reader: tasks between numbered nodes (each task its own two nodes,
// or, where a chain runs on, starting at the node the task before it ends at), joined by typed
// links with lags and leads to tasks a little later in the list, some links repeated.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace foreignplans {

struct Shape {
  int tasks = 100;
  int links = 200;
  int leadPercent = 5;       // links with a negative lag
  int lagPercent = 10;       // links with a positive lag
  int duplicatePercent = 5;  // links that repeat the link before
  int chainPercent = 30;     // tasks that start at the end node of the task before
  int reach = 8;             // how many tasks later a link may end
  int rows = 20;
  unsigned seed = 1;
};

inline std::string MakeForeignPlan(const Shape& shape) {
  std::mt19937 rng(shape.seed);
  auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::int64_t start = 1704067200;  // 2024-01-01
  std::string text;
  text.reserve(static_cast<size_t>(shape.tasks + shape.links) * 120 + 256);
  text += "{\"tasks\":[{\"name\":\"Generated\",\"start\":" + std::to_string(start) +
          ",\"duration\":31536000}";
  const int tasks = shape.tasks;
  std::vector<int> pre(static_cast<size_t>(tasks) + 1), post(static_cast<size_t>(tasks) + 1);
  int node = 0;
  for (int i = 1; i <= tasks; ++i) {
    const bool chained = i > 1 && below(100) < shape.chainPercent;
    pre[static_cast<size_t>(i)] = chained ? post[static_cast<size_t>(i) - 1] : ++node;
    post[static_cast<size_t>(i)] = ++node;
    const int days = 1 + below(10);
    text += ",{\"id\":" + std::to_string(i) + ",\"pert_row\":" + std::to_string(below(shape.rows)) +
            ",\"pert_predot\":" + std::to_string(pre[static_cast<size_t>(i)]) +
            ",\"pert_postdot\":" + std::to_string(post[static_cast<size_t>(i)]) + ",\"name\":\"T" +
            std::to_string(i) + "\",\"duration\":" + std::to_string(days * 86400) +
            ",\"start\":" + std::to_string(start + std::int64_t{below(300)} * 86400) + "}";
  }
  text += "],\"pert_links\":[";
  std::string last;
  static const char* const kTypes[] = {"FS", "FS", "FS", "FS", "SS", "FF", "SF", ""};
  for (int k = 0; k < shape.links && tasks >= 2; ++k) {
    std::string link;
    if (!last.empty() && below(100) < shape.duplicatePercent) {
      link = last;
    } else {
      const int a = 1 + below(tasks - 1);
      const int b = std::min(tasks, a + 1 + below(shape.reach));
      // A link from a task to the one chained on after it enters that task's end.
      const int into = pre[static_cast<size_t>(b)] == post[static_cast<size_t>(a)]
                           ? post[static_cast<size_t>(b)]
                           : pre[static_cast<size_t>(b)];
      const int kind = below(100);
      int lag = 0;
      if (kind < shape.leadPercent)
        lag = -(1 + below(4)) * 86400 - below(2) * 3600;
      else if (kind < shape.leadPercent + shape.lagPercent)
        lag = (1 + below(3)) * 86400;
      const char* type = kTypes[below(8)];
      link = "{\"pert_predot\":" + std::to_string(post[static_cast<size_t>(a)]) +
             ",\"pert_postdot\":" + std::to_string(into) +
             ",\"pert_row\":" + std::to_string(below(4) == 0 ? -1 : below(shape.rows)) +
             ",\"lag\":" + std::to_string(lag) +
             (*type ? std::string(",\"type\":\"") + type + "\"" : std::string()) + "}";
    }
    if (k > 0) text += ",";
    text += link;
    last = link;
  }
  text += "]}";
  return text;
}

}  // namespace foreignplans
