// Reads the DLL's version resource back through the system's own version API,
// as the file-properties dialog does, and checks it against the build's
// version. Usage: VersionInfo <path to DLL> <major.minor.patch>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Failed checks so far. A failed Expect only adds to it and lets main go on, so one run can print
// several mismatches; the total picks the last line's wording and the exit code.
int failures = 0;

void Expect(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
  }
}

// Looks only in the 040904B0 string table, so a string stored under another language or code page
// counts as missing. The placeholder matches none of the values main expects, so a failed lookup
// fails its check too.
std::string Value(std::vector<char>& block, const char* name) {
  char* text = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) ||
      text == nullptr) {
    return "(missing)";
  }
  // The query hands back a pointer into block, so the text is copied out and nothing is freed.
  return std::string(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: VersionInfo <dll> <major.minor.patch>\n");
    return 2;
  }
  unsigned major = 0, minor = 0, patch = 0;
  std::sscanf(argv[2], "%u.%u.%u", &major, &minor, &patch);

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
  Expect(size > 0, "the DLL has a version resource");
  // Without a resource there is nothing to query, so the run ends here.
  if (size == 0) return 1;
  std::vector<char> block(size);
  Expect(GetFileVersionInfoA(argv[1], 0, size, block.data()), "the version resource reads");

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  Expect(
      VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength) && fixed != nullptr,
      "fixed file info");
  if (fixed != nullptr) {
    // Each half packs two 16-bit parts: 1.2.3 must give 0x00010002 and 0x00030000, so the fourth
    // part has to be zero.
    Expect(fixed->dwFileVersionMS == ((major << 16) | minor) && fixed->dwFileVersionLS == (patch << 16),
           "file version is the build's");
    Expect(fixed->dwProductVersionMS == fixed->dwFileVersionMS &&
               fixed->dwProductVersionLS == fixed->dwFileVersionLS,
           "product version is the file version");
    Expect(fixed->dwFileType == VFT_DLL, "file type is DLL");
  }
  Expect(Value(block, "FileVersion") == argv[2], "FileVersion string is " + std::string(argv[2]));
  Expect(Value(block, "ProductVersion") == argv[2], "ProductVersion string is " + std::string(argv[2]));
  Expect(Value(block, "ProductName") == "Fadewatch", "ProductName");
  Expect(Value(block, "OriginalFilename") == "Fadewatch.dll", "OriginalFilename");
  // Zero means the text begins with the word; anything may follow it.
  Expect(Value(block, "FileDescription").find("Fadewatch") == 0, "FileDescription");
  Expect(Value(block, "LegalCopyright").find("Copyright") == 0, "LegalCopyright");
  std::printf("%s: %s %s, %s\n", failures ? "FAILED" : "ok", Value(block, "ProductName").c_str(),
              Value(block, "FileVersion").c_str(), Value(block, "LegalCopyright").c_str());
  return failures == 0 ? 0 : 1;
}
