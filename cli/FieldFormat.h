#pragma once
// Field values as text for dump, diff and set: one formatting shared by the three commands so
// that what dump prints is what set accepts and what diff compares.
#include "model/FieldTable.h"
#include "model/MK.h"

#include <cstdint>
#include <span>
#include <string>

namespace mkctl {

// Loads a settings file with every block record filled from it (block 14 included).
void LoadWholeFile(mk::TMK& m, const std::string& path);

// Bytes of the field inside its record: offset of the first byte and one past the last.
size_t FieldEnd(const mk::FieldDef& f);

// Whether the file's block holds the whole field (fields of a block the directory does not
// locate, or beyond the end of a shorter block, are not in the file).
bool InFile(const mk::TMK& m, const mk::FieldDef& f);
// What dump, diff and info show for such a field or block: "(not in this file)".
std::string NotInFile();

// One element: decimal integer, or the shortest text that reads back as the same float32.
std::string FormatElement(std::span<const uint8_t> rec, const mk::FieldDef& f, int index);

// Whole field: arrays as "a, b, c", texts quoted with C escapes (UTF-8).
std::string FormatValue(std::span<const uint8_t> rec, const mk::FieldDef& f);

// Whole field as JSON: number, array of numbers, or string; a float that is not finite is null.
std::string FormatJson(std::span<const uint8_t> rec, const mk::FieldDef& f);

// Quoted forms of a UTF-8 text.
std::string QuoteText(const std::string& utf8);
std::string JsonString(const std::string& utf8);

} // namespace mkctl
