#pragma once
// One "Name=value" or "Name[i]=value" of mkctl set: checked against the field table and the
// file at hand, then applied to the block records. Kept apart from the command so that the
// parsing can be driven without a process.
#include "model/FieldTable.h"
#include "model/MK.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkctl {

// One checked assignment, applied only after every assignment has passed.
struct Change {
    const mk::FieldDef* field;
    int index;                 // element, or -1 for the whole field
    std::vector<int64_t> ints; // integer elements
    std::vector<double> floats;
    std::string text;          // UTF-8
};

// Thrown with the message for one refused assignment.
struct Refusal {
    std::string message;
};

// Parses one assignment; throws Refusal with the message when it is refused.
Change ParseAssignment(const mk::TMK& m, const std::string& arg);

// Writes a parsed assignment into the records of m (not into the image).
void ApplyAssignment(mk::TMK& m, const Change& c);

} // namespace mkctl
