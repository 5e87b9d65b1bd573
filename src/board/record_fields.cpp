/*
 * Checks a typed file name in a working copy, shape first and then each character; the first
 * broken rule ends the check, and every refusal carries the same code and message.
 */
#include "board/record_fields.h"

namespace kav::board {
namespace {

constexpr int kInvalidName = 10;
constexpr const char* kInvalidNameMessage = "Not a valid filename.";

}  // namespace

bool isRefusedNameCharacter(unsigned char c) {
  // Being unsigned, codes from 128 up are not taken for control characters.
  if (c <= 32) return true;  // control characters and the blank
  switch (c) {
    case '%':
    case '*':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '\\':
      return true;
    default:
      return false;
  }
}

FieldVerdict validateFileName(const Text& fieldText) {
  Text name;
  for (char c : fieldText)
    if (c != ' ') name += c;
  // Cut before the checks, so excess is dropped, not refused: 'ABCDEFGH.TXT.X' passes as
  // 'ABCDEFGH.TXT'.
  if (name.size() > 12) name.resize(12);
  FieldVerdict refused{false, kInvalidName, kInvalidNameMessage};
  if (name.empty()) return refused;
  auto dot = name.find('.');
  if (dot != Text::npos) {
    if (name.find('.', dot + 1) != Text::npos) return refused;
    // The zero-based index equals the characters before the dot.
    if (dot > 8) return refused;  // more than 8 characters before the dot
  } else if (name.size() > 8) {
    return refused;
  }
  for (char c : name)
    if (isRefusedNameCharacter(static_cast<unsigned char>(c))) return refused;
  return {};
}

}  // namespace kav::board
