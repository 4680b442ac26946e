/*
 * Writes one row per figure with its ratio and verdict, followed by a row for each of its records.
 */
#include "Summary.h"

#include <cstdio>

void PrintSummary(const std::string& title, const std::vector<Figure>& figures) {
  std::printf("\n%s\n\n", title.c_str());
  std::printf("| case | baseline | baseline ns | plug-in ns | ratio | target | met |\n");
  std::printf("|---|---|---:|---:|---:|---:|---|\n");
  for (const Figure& f : figures) {
    const double ratio = f.pluginNs / f.baselineNs;
    // The verdict uses the unrounded ratio: 1.2004 against a target of 1.2 prints as 1.200 and
    // still says no.
    std::printf("| %s | %s | %.2f | %.2f | %.3f | %.2f | %s |\n", f.label.c_str(), f.baseline.c_str(),
                f.baselineNs, f.pluginNs, ratio, f.target, ratio <= f.target ? "yes" : "no");
    for (const Figure::Record& r : f.records) {
      std::printf("| %s | %s (for the record) | %.2f | %.2f | %.3f | | |\n", f.label.c_str(),
                  r.baseline.c_str(), r.ns, f.pluginNs, f.pluginNs / r.ns);
    }
  }
  std::fflush(stdout);
}
