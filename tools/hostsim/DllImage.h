#pragma once
// Checks a file that should be a 32-bit Windows DLL before the system loads
// it, so that each way it can be wrong gets its own message instead of the
// loader's, or a crash in it: the headers, that the file holds all of its
// sections, and that its export table lies inside it.
#include <string>

#include "Files.h"

// What is wrong with the DLL in file, or "" when its headers, sections and
// export table are sound.
std::string DllImageFault(InputFile& file);
