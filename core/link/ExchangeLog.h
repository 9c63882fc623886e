#pragma once
// The exchange log for troubleshooting: every request and reply of the last exchanges (hex,
// time in ms since the log began, attempt number, errors), kept in a ring of frames in memory
// and written as text on demand. Recording copies one frame into storage reused by the ring,
// so a long run allocates nothing after the ring has filled.
#include "link/LinkPorts.h"
#include "link/ZQ_RS232.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace mk {

class ExchangeLog : public FrameObserver {
public:
    static constexpr size_t kDefaultCapacity = 4096;

    explicit ExchangeLog(Clock& clock, size_t capacity = kDefaultCapacity);

    void OnRequest(const uint8_t* frame, size_t size, int attempt) override;
    void OnReply(const uint8_t* frame, size_t size, int attempt) override;
    void OnFailure(const char* error, const uint8_t* frame, size_t size, int attempt) override;
    void OnNote(const std::string& text) override { Note(text); }

    // A line of its own between exchanges ("read settings on /dev/ttyACM0").
    void Note(const std::string& text);

    size_t Size() const { return count_; }      // entries held, at most the capacity
    size_t Dropped() const { return dropped_; }  // older entries the ring let go
    void Clear();

    // One line per entry, oldest first: time, direction, attempt, bytes in hex, error.
    void Write(std::ostream& out) const;

private:
    enum class Kind : uint8_t { Request, Reply, Failure, Note };
    struct Entry {
        int64_t ms = 0;
        Kind kind = Kind::Note;
        int attempt = 0;
        std::vector<uint8_t> bytes;
        std::string text;
    };
    Entry& Next(Kind kind, int attempt);

    Clock& clock_;
    int64_t start_;
    std::vector<Entry> ring_;
    size_t head_ = 0;  // where the next entry goes
    size_t count_ = 0;
    size_t dropped_ = 0;
};

} // namespace mk
