#pragma once
// The MK side of the serial line: request frames are assembled byte by byte, checked and
// answered from a memory of 8 or 32 KB. Faults can be injected per command and per request.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mksim {

enum class FaultKind { Silent, Checksum, Busy, Stall, Short, ZeroHeader, Slow, Hangup, Truncate,
                       Twice, Late, Split, Trailing, Behind, NotKept };

struct Fault {
    FaultKind kind = FaultKind::Silent;
    int arg = 0;        // stall, split: bytes sent before the stall; slow, late: delay in ms;
                        // truncate: data bytes kept; twice: gap in ms; trailing, behind: stray bytes
    int arg2 = 0;       // split: gap in ms before the rest; behind: gap in ms before the stray bytes
    int command = -1;   // -1: every command
    int nth = 0;        // 0: every matching request; K: only the K-th (counted from 1)
    int seen = 0;       // matching requests seen so far
};

// "KIND[:CMD][@K]" with KIND one of silent, checksum, busy, stall:N, short, zeroheader,
// slow:MS, hangup, truncate:N, twice:MS, late:MS, split:N:MS, trailing:N, behind:N:MS, nokeep. Returns nothing and sets `error` on a malformed text.
std::optional<Fault> ParseFault(const std::string& text, std::string& error);

// What the line should carry in answer to one request.
struct Reply {
    std::vector<uint8_t> bytes;  // empty: no answer
    int delayMs = 0;             // wait before the first byte
    int stallAfter = -1;         // >= 0: send this many bytes, then stall and drop the rest
    bool hangup = false;         // send stallAfter bytes (or half the frame), then hang up
    bool outOfOrder = false;     // the delay does not hold the line: later answers go first
    int repeatGapMs = -1;        // >= 0: the same frame again, this long after the first
    int splitAt = -1;            // >= 0: this many bytes, then splitGapMs of silence, then the rest
    int splitGapMs = 0;
    int trailing = 0;            // stray bytes right behind the frame
    int trailingGapMs = 0;       // ... this long after the frame's last byte
};

// A request whose bytes stop coming for this long is abandoned; the next byte starts a frame.
constexpr double kFrameGapMs = 20.0;

class SimDevice {
public:
    SimDevice(uint8_t busAddress, uint16_t deviceCode, std::vector<uint8_t> memory);

    void AddFault(const Fault& f) { faults_.push_back(f); }
    // Chunks go to memory as they come instead of when the block is ended.
    bool storeChunksAsTheyCome = false;

    // Feeds one received byte; `gapMs` is the time since the previous byte. Returns a reply
    // when the byte completed a valid request frame for this address.
    std::optional<Reply> Feed(uint8_t byte, double gapMs);

    bool Idle() const { return rx_.empty(); }  // no request half-assembled
    const std::vector<uint8_t>& Memory() const { return memory_; }
    uint16_t DeviceCode() const { return deviceCode_; }
    // Counters for the log.
    int Requests() const { return requests_; }
    int Ignored() const { return ignored_; }

    // Reply status values other than busy.
    static constexpr uint8_t kOk = 0x00;
    static constexpr uint8_t kBadRequest = 0x01;

private:
    Reply Handle(const std::vector<uint8_t>& frame);
    std::vector<uint8_t> Answer(uint8_t command, const std::vector<uint8_t>& frame, uint8_t& status);
    std::vector<uint8_t> Frame(uint8_t status, const std::vector<uint8_t>& data, bool zeroHeader) const;

    uint8_t address_;
    uint16_t deviceCode_;
    std::vector<uint8_t> memory_;
    std::vector<Fault> faults_;
    std::vector<uint8_t> rx_;  // request being assembled

    // The block opened by request 12; committed to memory by request 7.
    bool blockOpen_ = false;
    uint16_t blockAddress_ = 0, blockLength_ = 0;
    std::vector<uint8_t> blockData_;
    std::vector<bool> chunkSeen_;

    int requests_ = 0;
    int ignored_ = 0;
    bool keepNot_ = false;  // the request in hand is an end the MK does not keep
};

} // namespace mksim
