// Version information of ELF files: the block lives in the section ".qorversion".
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "OsBackend.h"
#include "OsCalls.h"
#include "VersionInfo.h"
#include "posix/PosixVersionBlock.h"

namespace rtl {

namespace {

constexpr char kSectionName[] = ".qorversion";
constexpr uint32_t kSectionNoBits = 8;      // SHT_NOBITS: no contents in the file
// Sections longer than this are rejected, because the block's 16-bit length could not describe
// them.
constexpr uint64_t kMaxBlockSize = 0xFFFF;  // a block's length is a 16-bit field
// This caps the section table and the name table at 64 MiB each before any memory is allocated.
constexpr uint64_t kMaxTableSize = 64u << 20;

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const String& fileName) {
    int error = 0;
    // A failure leaves handle_ invalid and discards the error; IsOpen reports the result.
    handle_ = Os().openRead(fileName, &error);
  }
  ~ReadOnlyFile() {
    if (handle_ != kInvalidOsHandle) Os().close(handle_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return handle_ != kInvalidOsHandle; }

  // Fills buffer[0..size) from offset; false unless every byte could be read.
  bool ReadExactly(uint64_t offset, void* buffer, size_t size) {
    auto* next = static_cast<char*>(buffer);
    while (size > 0) {
      int error = 0;
      const int64_t count = Os().readAt(handle_, offset, next, size, &error);
      // Short reads loop until the buffer is full. A count of zero (end of file) or a negative
      // count (error) fails the whole read.
      if (count <= 0) return false;
      next += count;
      offset += static_cast<uint64_t>(count);
      size -= static_cast<size_t>(count);
    }
    return true;
  }

 private:
  OsHandle handle_ = kInvalidOsHandle;
};

// Reads an unsigned field of 2, 4 or 8 bytes in the file's byte order.
class FieldReader {
 public:
  explicit FieldReader(bool littleEndian) : little_(littleEndian) {}
  uint64_t operator()(const uint8_t* p, size_t size) const {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
      // For little-endian the bytes are taken from last to first, so bytes 34 12 of size 2 give
      // 0x1234.
      const uint64_t byte = p[little_ ? size - 1 - i : i];
      value = (value << 8) | byte;
    }
    return value;
  }

 private:
  bool little_;
};

// Field offsets and sizes of the ELF header and section headers of one file class.
struct ElfLayout {
  size_t headerSize, shoff, shoffSize, shentsize, shnum, shstrndx;
  size_t entrySize, nameAt, typeAt, offsetAt, sizeAt, linkAt, addressSize;
};
// entrySize is the smallest section header size accepted; larger entries are allowed and are
// stepped over with the file's own size.
constexpr ElfLayout kElf32 = {52, 0x20, 4, 0x2E, 0x30, 0x32, 40, 0, 4, 0x10, 0x14, 0x18, 4};
constexpr ElfLayout kElf64 = {64, 0x28, 8, 0x3A, 0x3C, 0x3E, 64, 0, 4, 0x18, 0x20, 0x28, 8};

struct Section {
  uint64_t offset = 0;
  uint64_t size = 0;
};

// Locates the version section's contents in an ELF file.
bool FindVersionSection(ReadOnlyFile& file, Section& found) {
  uint8_t header[64] = {};
  // The buffer is sized for a 64-bit header, but only 52 bytes are read first; the other 12 are
  // read once the class is known to be 64-bit.
  if (!file.ReadExactly(0, header, 52)) return false;
  if (std::memcmp(header,
                  "\x7F"
                  "ELF",
                  4) != 0)
    return false;
  // Byte 4 is the ELF class (1 for 32-bit, 2 for 64-bit) and byte 5 the data encoding (1 for
  // little-endian, 2 for big-endian); anything else is not read.
  const bool is64 = header[4] == 2;
  if (!is64 && header[4] != 1) return false;
  if (header[5] != 1 && header[5] != 2) return false;
  const ElfLayout& elf = is64 ? kElf64 : kElf32;
  if (is64 && !file.ReadExactly(52, header + 52, 12)) return false;
  const FieldReader field(header[5] == 1);

  const uint64_t tableOffset = field(header + elf.shoff, elf.shoffSize);
  const uint64_t entrySize = field(header + elf.shentsize, 2);
  uint64_t count = field(header + elf.shnum, 2);
  uint64_t namesIndex = field(header + elf.shstrndx, 2);
  // A table offset of 0 means the file has no section table.
  if (tableOffset == 0 || entrySize < elf.entrySize) return false;

  // Files with many sections keep the true count and name-table index in section 0.
  std::vector<uint8_t> entry(entrySize);
  if (!file.ReadExactly(tableOffset, entry.data(), entry.size())) return false;
  if (count == 0) count = field(entry.data() + elf.sizeAt, elf.addressSize);
  if (namesIndex == 0xFFFF) namesIndex = field(entry.data() + elf.linkAt, 4);
  // The index of the name table must be one of the counted sections, and the table size is capped
  // before it is allocated.
  if (count == 0 || namesIndex >= count || count * entrySize > kMaxTableSize) return false;

  std::vector<uint8_t> table(count * entrySize);
  if (!file.ReadExactly(tableOffset, table.data(), table.size())) return false;
  auto sectionAt = [&](uint64_t index) { return table.data() + index * entrySize; };

  const uint8_t* names = sectionAt(namesIndex);
  const uint64_t namesSize = field(names + elf.sizeAt, elf.addressSize);
  if (namesSize > kMaxTableSize) return false;
  // A std::string always keeps a zero after its last byte, so strcmp starting at any in-range
  // offset stops inside the buffer.
  std::string nameTable(namesSize, '\0');
  if (!file.ReadExactly(field(names + elf.offsetAt, elf.addressSize), nameTable.data(),
                        nameTable.size())) {
    return false;
  }

  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* section = sectionAt(i);
    const uint64_t nameOffset = field(section + elf.nameAt, 4);
    // Sections whose name offset falls outside the name table are skipped rather than failing the
    // search.
    if (nameOffset >= nameTable.size()) continue;
    if (std::strcmp(nameTable.c_str() + nameOffset, kSectionName) != 0) continue;
    // The first section with the name decides the result. One that has no bytes in the file counts
    // as not found.
    if (field(section + elf.typeAt, 4) == kSectionNoBits) return false;
    found.offset = field(section + elf.offsetAt, elf.addressSize);
    found.size = field(section + elf.sizeAt, elf.addressSize);
    return true;
  }
  return false;
}

uint32_t FileInfoSize(void*, const String& fileName) {
  ReadOnlyFile file(fileName);
  Section section;
  if (!file.IsOpen() || !FindVersionSection(file, section)) return 0;
  // The block must have room for at least a 6-byte node header and must fit the 16-bit length,
  // otherwise 0 is returned.
  if (section.size < 6 || section.size > kMaxBlockSize) return 0;
  return static_cast<uint32_t>(section.size);
}

bool ReadFileInfo(void*, const String& fileName, uint32_t size, void* data) {
  ReadOnlyFile file(fileName);
  Section section;
  if (!file.IsOpen() || !FindVersionSection(file, section)) return false;
  // At most size bytes are read, so data must hold size bytes. With size 100 and a section of 80,
  // 80 bytes are read.
  const size_t count = static_cast<size_t>(std::min<uint64_t>(size, section.size));
  if (count < 6 || !file.ReadExactly(section.offset, data, count)) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const size_t blockLength = static_cast<size_t>(bytes[0] | (bytes[1] << 8));
  // The block's own length must lie within what was read, so the later QueryVersionBlock stays
  // inside data. For example, 80 bytes read with a stated length of 90 answers false.
  return blockLength >= 6 && blockLength <= count;
}

bool QueryValue(void*, const void* block, StringView subBlock, const void** value,
                uint32_t* length) {
  return posix::QueryVersionBlock(block, subBlock, value, length);
}

// Fields are given by position; QueryValue ignores the null context just as the other handlers do.
const VersionInfoCalls kPosixVersionInfoCalls = {"posix", nullptr, FileInfoSize, ReadFileInfo,
                                                 QueryValue};

}  // namespace

const VersionInfoCalls& BackendVersionInfoCalls() {
  return kPosixVersionInfoCalls;
}

}  // namespace rtl
