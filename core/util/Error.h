#pragma once
// Errors of device exchanges and file operations carry their user-visible message text.
#include <stdexcept>
#include <string>

namespace mk {

class MkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An arithmetic failure raised as an exception (e.g. division by zero
// while formatting a journal); callers catch it where they keep partial results.
class ArithmeticError : public MkError {
public:
    using MkError::MkError;
};

} // namespace mk
