/*
 * Looks up values in a version-information block in place, without copying it. ParseNode reads one
 * node's 6-byte header and works out where its key, value and children lie, each clamped to the
 * node's own stated end. FindChild walks a parent's children and compares keys without case for
 * ASCII letters. QueryVersionBlock splits the sub-block path on backslashes and descends from the
 * root node, bounded by the block's first 16-bit length. It answers a pointer into the block and
 * the stored value length.
 */
#include "posix/PosixVersionBlock.h"

#include <algorithm>
#include <cstddef>

namespace rtl::posix {

namespace {

// Every node of the block: 16-bit total length, value length and type (1 = text), the
// zero-terminated key, padding to 32 bits, the value, padding to 32 bits, the child nodes.
struct Node {
  // This is the offset just past the node, taken from its stated total length.
  size_t end = 0;
  size_t keyBegin = 0;
  size_t keyLength = 0;  // code units
  size_t valueBegin = 0;
  uint32_t valueLength = 0;  // as stored: bytes for binary values, code units for text
  size_t childrenBegin = 0;
};

uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
size_t Align4(size_t offset) {
  return (offset + 3) & ~static_cast<size_t>(3);
}

// Parses the node at offset; it must lie wholly before limit.
bool ParseNode(const uint8_t* block, size_t offset, size_t limit, Node& node) {
  if (offset + 6 > limit) return false;
  const size_t length = Read16(block + offset);
  // A length below 6 cannot even hold the header, and a node that runs past its parent's limit is
  // refused.
  if (length < 6 || offset + length > limit) return false;
  node.end = offset + length;
  const uint16_t valueLength = Read16(block + offset + 2);
  const bool text = Read16(block + offset + 4) == 1;

  size_t p = offset + 6;
  node.keyBegin = p;
  // The key must end with a zero code unit inside the node; a key with no terminator makes the
  // whole node invalid.
  for (;; p += 2) {
    if (p + 2 > node.end) return false;
    if (Read16(block + p) == 0) break;
  }
  node.keyLength = (p - node.keyBegin) / 2;

  // Padding is clamped to the node's end. For example, a node ending at 10 whose key ends at 8
  // gets a value start of 10 rather than 12.
  node.valueBegin = std::min(Align4(p + 2), node.end);
  // For text the stored length counts code units, so a text length of 5 means 10 bytes.
  const size_t valueBytes = text ? size_t{valueLength} * 2 : valueLength;
  if (node.valueBegin + valueBytes > node.end) return false;
  node.valueLength = valueLength;
  node.childrenBegin = std::min(Align4(node.valueBegin + valueBytes), node.end);
  return true;
}

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool KeyEquals(const uint8_t* block, const Node& node, StringView key) {
  if (node.keyLength != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (AsciiLower(Read16(block + node.keyBegin + 2 * i)) != AsciiLower(key[i])) return false;
  }
  return true;
}

bool FindChild(const uint8_t* block, const Node& parent, StringView key, Node& child) {
  size_t offset = parent.childrenBegin;
  // When fewer than 6 bytes remain they are taken as padding. A child that does not parse ends the
  // search with false.
  while (offset + 6 <= parent.end) {
    Node candidate;
    if (!ParseNode(block, offset, parent.end, candidate)) return false;
    if (KeyEquals(block, candidate, key)) {
      child = candidate;
      return true;
    }
    // Each sibling starts on the next 4-byte boundary after the previous one ends.
    offset = Align4(candidate.end);
  }
  return false;
}

}  // namespace

bool QueryVersionBlock(const void* block, StringView subBlock, const void** value,
                       uint32_t* length) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  Node node;
  // The root is bounded by its own length field, so the caller's buffer must hold at least that
  // many bytes.
  if (!ParseNode(bytes, 0, Read16(bytes), node)) return false;
  size_t begin = 0;
  while (begin < subBlock.size()) {
    size_t end = subBlock.find(u'\\', begin);
    if (end == StringView::npos) end = subBlock.size();
    // Empty segments are skipped, so "" or "\\" answers the root's value. node is both the parent
    // and the output here; FindChild writes the child only just before it returns, after it has
    // finished reading the parent.
    if (end > begin && !FindChild(bytes, node, subBlock.substr(begin, end - begin), node)) {
      return false;
    }
    begin = end + 1;
  }
  *value = bytes + node.valueBegin;
  *length = node.valueLength;
  return true;
}

}  // namespace rtl::posix
