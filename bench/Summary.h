#pragma once
// The summary both benchmark programs print: one Markdown table row per case,
// with the ratio of the plug-in's time to its baseline's and the target.
#include <string>
#include <vector>

struct Figure {
  std::string label;     // the case
  std::string baseline;  // what the baseline does
  double baselineNs;     // per iteration
  double pluginNs;       // per iteration
  double target;         // the highest ratio that meets it
  // Further baselines timed in the same run, each printed for the record in
  // a row of its own without a target.
  struct Record {
    std::string baseline;
    double ns;
  };
  std::vector<Record> records = {};
};

// Prints title, then the table, on standard output.
void PrintSummary(const std::string& title, const std::vector<Figure>& figures);
