#pragma once
// Reads a scenario file one line at a time, in memory that does not grow with
// the file's length: what it holds is one line's command (its comment is not
// kept) and a buffer of the file.
//
// The file is read as bytes: lines end in LF or CR LF; a UTF-8 byte-order mark
// at its start is skipped; UTF-16 text, with a byte-order mark or without, is
// refused with a hint.
#include <string>
#include <vector>

#include "Files.h"
#include "Scenario.h"

class ScenarioReader {
public:
  // file must outlive the reader.
  explicit ScenarioReader(InputFile& file);

  // The next command into step. False at the end of the file, with error
  // empty, or at the first invalid line or read fault, with error saying so
  // ("line 3: unknown command 'volume'").
  bool Next(Step& step, std::string& error);

  // The number of the line read last, from 1; while a line is being read
  // (when the memory for it runs out, say), that line's.
  int line() const { return line_; }

private:
  bool ReadLine(std::string& error);
  bool Fill(std::string& error);
  std::string StartFault() const;

  InputFile& file_;
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool started_ = false;
  int line_ = 0;
  std::string command_;  // the line read last, up to its comment
};
