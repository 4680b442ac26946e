/*
 * Checks the bytes of a DLL file from the outside in and returns the first fault found as the rest
 * of a sentence, or an empty string. The DOS and PE headers come first, then the section table,
 * then the export table, and each step reads at offsets that the ones before it have bounded, so
 * their order matters. The section list built from the headers is what later turns addresses in
 * the loaded image into file offsets. The file must be open and seekable, with its size known.
 */
#include "DllImage.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Enough of a file for its DOS header and, where linkers put it, its PE
// header and section table.
constexpr std::size_t kHeaderBytes = 4096;

const std::string kNotDll = "is not a 32-bit Windows DLL: ";
const std::string kDamagedExports = "is not a valid DLL (damaged export table)";

// Little-endian, starting from the highest byte: 40 01 00 00 gives 0x140. The caller must have
// checked that all four bytes are there. The cast keeps bytes from 0x80 up from being
// sign-extended.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

struct Section {
  std::uint32_t address, virtualSize, rawSize, rawAt;
};

// Where in the file size bytes at rva lie, or false when they are not all
// inside one section's bytes in the file; rest is how many bytes of that
// section follow rva.
bool FileOffset(const std::vector<Section>& sections, std::uint64_t rva, std::uint64_t size,
                std::uint64_t& offset, std::uint64_t* rest = nullptr) {
  for (const Section& section : sections) {
    // Sums are in 64 bits, so that large header values cannot wrap round and pass. With address
    // 0x1000, rawSize 0x200 and rawAt 0x400, 40 bytes at rva 0x1010 end at 0x1038, inside 0x1200:
    // offset is 0x410 and rest 0x1F0.
    const std::uint64_t end = std::uint64_t{section.address} + section.rawSize;
    if (rva < section.address || rva + size > end) continue;
    offset = section.rawAt + (rva - section.address);
    if (rest != nullptr) *rest = end - rva;
    return true;
  }
  return false;
}

std::string Bytes(InputFile& file, std::uint64_t offset, std::size_t size, std::string& bytes) {
  bytes.assign(size, '\0');
  std::size_t got = 0;
  const std::string fault = file.ReadAt(offset, bytes.data(), size, got);
  if (!fault.empty()) return "cannot be read: " + fault;
  // The offsets come from checked sections, so a short read is put down to the table and not to
  // reading.
  return got == size ? "" : kDamagedExports;
}

// The export directory and its three tables inside the file, and every name
// ending within its section.
std::string ExportFault(InputFile& file, const std::vector<Section>& sections, std::uint32_t rva) {
  std::uint64_t at = 0;
  std::string directory;
  if (!FileOffset(sections, rva, 40, at)) return kDamagedExports;
  std::string fault = Bytes(file, at, 40, directory);
  if (!fault.empty()) return fault;
  const std::uint32_t functions = Read32(directory, 20), names = Read32(directory, 24);
  const std::uint32_t functionsAt = Read32(directory, 28), namesAt = Read32(directory, 32);
  const std::uint32_t ordinalsAt = Read32(directory, 36);
  std::uint64_t ignored = 0;
  // Capping the counts first keeps the name table read below at 262,140 bytes or less. The name
  // table is looked up last because its offset has to stay in at for that read.
  if (names > functions || functions > 0xFFFF ||
      !FileOffset(sections, functionsAt, functions * 4ull, ignored) ||
      !FileOffset(sections, ordinalsAt, names * 2ull, ignored) ||
      !FileOffset(sections, namesAt, names * 4ull, at)) {
    return kDamagedExports;
  }
  std::string table;
  fault = Bytes(file, at, names * 4ull, table);
  if (!fault.empty()) return fault;
  for (std::uint32_t i = 0; i < names; ++i) {
    const std::uint32_t name = Read32(table, i * 4);
    constexpr std::uint64_t kLongestName = 512;
    std::uint64_t rest = 0;
    if (!FileOffset(sections, name, 1, at, &rest)) return kDamagedExports;
    std::string text;
    // The length of a name is not stored, so up to 512 bytes are read, fewer where the section
    // ends sooner, and a zero byte must be among them. A name can thus have 511 characters at
    // most.
    fault = Bytes(file, at, static_cast<std::size_t>(std::min(rest, kLongestName)), text);
    if (!fault.empty()) return fault;
    if (text.find('\0') == std::string::npos) return kDamagedExports;
  }
  return "";
}

}  // namespace

std::string DllImageFault(InputFile& file) {
  std::string bytes(kHeaderBytes, '\0');
  std::size_t got = 0;
  const std::string unreadable = file.ReadAt(0, bytes.data(), bytes.size(), got);
  if (!unreadable.empty()) return "cannot be read: " + unreadable;
  // From here on bytes.size() is what was really read, and the bounds checks below rely on that.
  bytes.resize(got);

  if (bytes.rfind("\x7F"
                  "ELF",
                  0) == 0)
    return kNotDll + "it is an ELF file (a Linux program or library)";
  if (bytes.rfind("MZ", 0) != 0) return kNotDll + "it has no DOS header (MZ)";
  if (bytes.size() < 0x40) {
    return kNotDll + "it is too short for a DOS header (" + std::to_string(bytes.size()) + " bytes of 64)";
  }
  const std::uint32_t pe = Read32(bytes, 0x3C);
  // The 24 bytes are the signature and the file header, which the reads up to pe + 22 need.
  // Subtracting from the size, instead of adding to pe, avoids a wrap when pe is huge.
  if (bytes.size() < 24 || pe > bytes.size() - 24 || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
    return kNotDll + "it has no PE header (an MS-DOS program?)";
  }
  const std::uint16_t machine = Read16(bytes, pe + 4);
  const std::uint16_t characteristics = Read16(bytes, pe + 22);
  if (machine != IMAGE_FILE_MACHINE_I386) {
    char text[96];
    std::snprintf(text, sizeof text, "it is built for machine 0x%04X%s, not for 32-bit x86 (0x014C)", machine,
                  machine == IMAGE_FILE_MACHINE_AMD64 ? " (x86-64)" : "");
    return kNotDll + text;
  }
  if (!(characteristics & IMAGE_FILE_DLL)) return kNotDll + "it is a Windows program, not a DLL";

  // The optional header of a PE32 file, and the section table after it.
  const std::size_t sectionCount = Read16(bytes, pe + 6);
  const std::size_t optional = pe + 24;
  const std::size_t optionalSize = Read16(bytes, pe + 20);
  const std::size_t table = optional + optionalSize;
  // 104 bytes reach past the first data directory entry, at 96, so the reads at optional + 92 and
  // + 96 stay inside. With pe at 128 and an optional header of 224 bytes, the table starts at 376,
  // and five sections need 576 bytes.
  if (optionalSize < 104 || table + sectionCount * 40 > bytes.size()) {
    return file.size() < table + sectionCount * 40 ? "is truncated: its headers end early"
                                                   : "is not a valid DLL (damaged headers)";
  }
  std::vector<Section> sections;
  std::uint64_t needed = 0;
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::size_t at = table + i * 40;
    sections.push_back(
        {Read32(bytes, at + 12), Read32(bytes, at + 8), Read32(bytes, at + 16), Read32(bytes, at + 20)});
    // A section without bytes in the file, such as uninitialised data, says nothing about how long
    // the file must be.
    if (sections.back().rawSize > 0)
      needed =
          std::max<std::uint64_t>(needed, sections.back().rawAt + std::uint64_t{sections.back().rawSize});
  }
  if (needed > file.size()) {
    return "is truncated: it holds " + std::to_string(file.size()) + " bytes of the " +
           std::to_string(needed) + " its sections need";
  }
  const std::uint32_t directories = Read32(bytes, optional + 92);
  // The export table is the first data directory, present only if the count is above zero. A DLL
  // that exports nothing passes.
  const std::uint32_t exports = directories > 0 ? Read32(bytes, optional + 96) : 0;
  return exports == 0 ? "" : ExportFault(file, sections, exports);
}
