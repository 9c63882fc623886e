/*
 * Plays the MK's end of the exchange without touching the line: bytes go in one at a time, and a
 * Reply comes out saying what to send and how to time it. Feed gathers a frame and checks its sum
 * and address; Handle then picks at most one fault, has Answer act on the memory and Frame wrap
 * the result, and bends that reply. A memory write spans several requests, so the open block stays
 * in the object between calls: 12 opens it, 4 fills it, 7 commits it. ParseFault works apart from
 * the device and turns a text into a Fault for AddFault.
 */
#include "SimDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace mksim {

namespace {

// The sum of a frame's bytes, checksum included, is 0 modulo 256.
unsigned Sum(const std::vector<uint8_t>& bytes) {
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    return sum & 0xFF;
}

// The outer mask matters when the sum is already 0, as 256 must become 0. Example: 06 FC 01 00 01
// sums to 0x104, so 256 - 4 appends FC.
void AppendChecksum(std::vector<uint8_t>& frame) { frame.push_back(static_cast<uint8_t>((256 - Sum(frame)) & 0xFF)); }

// Takes decimal 0 to 1000000 and leaves `out` alone on failure. Without the empty check, strtol
// would turn "" into a valid 0.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Low byte first: 34 12 gives 0x1234. The caller must have checked that at + 1 lies inside the
// frame.
uint16_t Word(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}

} // namespace

// Cuts @K off the end, then reads the colon-separated parts from left to right with `next`.
// Example: "split:4:50:5@2" gives arg 4, arg2 50, command 5, nth 2.
std::optional<Fault> ParseFault(const std::string& text, std::string& error) {
    Fault f;
    std::string rest = text;
    if (auto at = rest.find('@'); at != std::string::npos) {
        // K counts from 1; 0 is refused because nth 0 stands for every matching request.
        if (!ParseInt(rest.substr(at + 1), f.nth) || f.nth == 0) {
            error = "bad @K in fault '" + text + "'";
            return std::nullopt;
        }
        rest = rest.substr(0, at);
    }
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t colon = rest.find(':', start);
        parts.push_back(rest.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    const std::string& kind = parts[0];
    size_t next = 1;
    auto needArg = [&](FaultKind k) {
        f.kind = k;
        if (next >= parts.size() || !ParseInt(parts[next], f.arg)) return false;
        ++next;
        return true;
    };
    bool ok = true;
    if (kind == "silent") f.kind = FaultKind::Silent;
    else if (kind == "checksum") f.kind = FaultKind::Checksum;
    else if (kind == "busy") f.kind = FaultKind::Busy;
    else if (kind == "short") f.kind = FaultKind::Short;
    else if (kind == "zeroheader") f.kind = FaultKind::ZeroHeader;
    else if (kind == "hangup") f.kind = FaultKind::Hangup;
    else if (kind == "stall") ok = needArg(FaultKind::Stall);
    else if (kind == "slow") ok = needArg(FaultKind::Slow);
    else if (kind == "truncate") ok = needArg(FaultKind::Truncate);
    else if (kind == "twice") ok = needArg(FaultKind::Twice);
    else if (kind == "late") ok = needArg(FaultKind::Late);
    else if (kind == "trailing") ok = needArg(FaultKind::Trailing);
    else if (kind == "nokeep") f.kind = FaultKind::NotKept;
    else if (kind == "split" || kind == "behind") {
        // The && chain stops before parts[next] is read past the end when the second number is
        // absent.
        ok = needArg(kind == "split" ? FaultKind::Split : FaultKind::Behind) && next < parts.size() &&
             ParseInt(parts[next], f.arg2);
        if (ok) ++next;
        else {
            error = "fault '" + kind + "' needs two numbers: " + kind + ":N:MS";
            return std::nullopt;
        }
    }
    else {
        error = "unknown fault kind '" + kind + "'";
        return std::nullopt;
    }
    if (!ok) {
        error = "fault '" + kind + "' needs a number: " + kind + ":N";
        return std::nullopt;
    }
    // What a number means depends on the kind: in "busy:5" it is the command, in "stall:5" it is
    // already used up as the argument.
    if (next < parts.size()) {
        int cmd = 0;
        if (!ParseInt(parts[next], cmd) || (cmd != 1 && cmd != 4 && cmd != 5 && cmd != 7 && cmd != 12)) {
            error = "fault command must be 1, 4, 5, 7 or 12 in '" + text + "'";
            return std::nullopt;
        }
        f.command = cmd;
        ++next;
    }
    if (next != parts.size()) {
        error = "malformed fault '" + text + "'";
        return std::nullopt;
    }
    return f;
}

SimDevice::SimDevice(uint8_t busAddress, uint16_t deviceCode, std::vector<uint8_t> memory)
    : address_(busAddress), deviceCode_(deviceCode), memory_(std::move(memory)) {}

std::optional<Reply> SimDevice::Feed(uint8_t byte, double gapMs) {
    // The byte that ends a long pause is kept as the first of a new frame, so a request cut off
    // midway cannot swallow the next one.
    if (!rx_.empty() && gapMs > kFrameGapMs) rx_.clear();
    rx_.push_back(byte);
    if (rx_[0] < 6) {  // no request is shorter than the identify frame
        rx_.clear();
        return std::nullopt;
    }
    if (rx_.size() < rx_[0]) return std::nullopt;
    std::vector<uint8_t> frame;
    // Swapping empties rx_ before the checks, so a rejected frame leaves nothing behind and Idle()
    // holds again.
    frame.swap(rx_);
    if (Sum(frame) != 0 || frame[1] != address_) {  // damaged, or for another MK on the bus
        ++ignored_;
        return std::nullopt;
    }
    ++requests_;
    return Handle(frame);
}

// The 6 covers length, address, two fixed bytes, status and checksum, so 3 data bytes give a
// length of 9. The checksum is taken last, over the zeroed header too, so that fault spoils the
// header but not the sum.
std::vector<uint8_t> SimDevice::Frame(uint8_t status, const std::vector<uint8_t>& data, bool zeroHeader) const {
    std::vector<uint8_t> f;
    f.push_back(static_cast<uint8_t>(6 + data.size()));
    if (zeroHeader) f.insert(f.end(), {0, 0, 0});
    else f.insert(f.end(), {address_, 0x01, 0x00});
    f.push_back(status);
    f.insert(f.end(), data.begin(), data.end());
    AppendChecksum(f);
    return f;
}

// Returns the reply's data and sets `status`. A refusal still gets a reply, with kBadRequest and
// no data, and the checks in each case come before any change of state.
std::vector<uint8_t> SimDevice::Answer(uint8_t command, const std::vector<uint8_t>& f, uint8_t& status) {
    status = kOk;
    const size_t args = f.size() - 6;  // bytes between the command and the checksum
    auto bad = [&](const char* why) {
        std::fprintf(stderr, "mksim: request %u refused: %s\n", command, why);
        status = kBadRequest;
        return std::vector<uint8_t>{};
    };
    switch (command) {
    case 1:
        return {0x01, static_cast<uint8_t>(deviceCode_ & 0xFF), static_cast<uint8_t>(deviceCode_ >> 8)};
    case 5: {
        if (args != 2) return bad("page request needs one word");
        // In 8 KB the last page is 255: 255 * 32 + 32 = 8192 just fits, and page 256 is refused.
        size_t at = size_t(Word(f, 5)) * 32;
        if (at + 32 > memory_.size()) return bad("page beyond the memory");
        return std::vector<uint8_t>(memory_.begin() + at, memory_.begin() + at + 32);
    }
    case 12: {
        if (args != 4) return bad("begin needs address and length");
        uint16_t a = Word(f, 5), n = Word(f, 7);
        // Added as size_t, since a 16-bit sum could wrap and pass. Chunks and the commit rely on
        // this check for their memory bounds.
        if (size_t(a) + n > memory_.size()) return bad("block beyond the memory");
        // A new begin replaces a block still open and forgets its chunks. The chunk count rounds
        // up: 33 bytes need 2.
        blockOpen_ = true;
        blockAddress_ = a;
        blockLength_ = n;
        blockData_.assign(n, 0);
        chunkSeen_.assign((n + 31) / 32, false);
        return {};
    }
    case 4: {
        if (args < 4) return bad("chunk needs index and count");
        uint16_t i = Word(f, 5), k = Word(f, 7);
        if (!blockOpen_) return bad("chunk without an open block");
        if (k > 32 || args != 4u + k) return bad("chunk count does not match its data");
        // The second test catches an empty chunk just past the end: with length 64, index 2 and
        // count 0, the first test passes but chunkSeen_ has only entries 0 and 1.
        if (size_t(i) * 32 + k > blockLength_ || i >= chunkSeen_.size()) return bad("chunk beyond the block");
        std::copy(f.begin() + 9, f.begin() + 9 + k, blockData_.begin() + size_t(i) * 32);
        if (storeChunksAsTheyCome) std::copy(f.begin() + 9, f.begin() + 9 + k, memory_.begin() + blockAddress_ + size_t(i) * 32);
        chunkSeen_[i] = true;
        return {};
    }
    case 7: {
        if (args != 4) return bad("end needs address and length");
        uint16_t a = Word(f, 5), n = Word(f, 7);
        if (!blockOpen_ || a != blockAddress_ || n != blockLength_) return bad("end does not match the open block");
        for (bool seen : chunkSeen_)
            if (!seen) return bad("block closed with a chunk missing");
        // The block stays open, so a repeated end (its reply was lost) commits the same bytes.
        if (!keepNot_) std::copy(blockData_.begin(), blockData_.end(), memory_.begin() + a);
        return {};
    }
    default:
        return bad("unknown command");
    }
}

Reply SimDevice::Handle(const std::vector<uint8_t>& frame) {
    const uint8_t command = frame[4];
    const Fault* active = nullptr;
    // The loop runs on after a fault is chosen, so @K counts matching requests even when an
    // earlier fault took them. Among faults that apply, the first added wins.
    for (auto& f : faults_) {
        if (f.command >= 0 && f.command != command) continue;
        ++f.seen;
        if (!active && (f.nth == 0 || f.nth == f.seen)) active = &f;
    }
    Reply r;
    // A busy or silent MK does not act on the request; every other fault spoils only the reply.
    if (active && active->kind == FaultKind::Silent) return r;
    if (active && active->kind == FaultKind::Busy) {
        r.bytes = Frame(0xFF, {}, false);
        return r;
    }
    uint8_t status = kOk;
    // Set afresh before Answer, which reads it in request 7: the commit is skipped but the status
    // still says kOk.
    keepNot_ = active && active->kind == FaultKind::NotKept;
    std::vector<uint8_t> data = Answer(command, frame, status);
    // A well-formed frame that carries fewer data bytes than the request's reply should.
    if (active && active->kind == FaultKind::Truncate && data.size() > size_t(active->arg))
        data.resize(size_t(active->arg));
    r.bytes = Frame(status, data, active && active->kind == FaultKind::ZeroHeader);
    if (!active) return r;
    switch (active->kind) {
    // One more in the checksum makes the frame's sum 1 instead of 0, whatever the data.
    case FaultKind::Checksum: r.bytes.back() = static_cast<uint8_t>(r.bytes.back() + 1); break;
    // The sum is valid, so only the length is wrong: for address FC the frame is 05 FC 01 00 FE,
    // with no status byte.
    case FaultKind::Short: {
        std::vector<uint8_t> s = {5, address_, 0x01, 0x00};
        AppendChecksum(s);
        r.bytes = s;
        break;
    }
    // Clamped to the frame, as the sender uses it as an offset into the bytes: 20 on a 9-byte
    // reply becomes 9.
    case FaultKind::Stall: r.stallAfter = std::min<int>(active->arg, int(r.bytes.size())); break;
    case FaultKind::Slow: r.delayMs = active->arg; break;
    // Unlike slow, this delay does not hold back the replies that follow.
    case FaultKind::Late:
        r.delayMs = active->arg;
        r.outOfOrder = true;
        break;
    case FaultKind::Twice: r.repeatGapMs = active->arg; break;
    case FaultKind::Split:
        r.splitAt = std::min<int>(active->arg, int(r.bytes.size()));
        r.splitGapMs = active->arg2;
        break;
    case FaultKind::Trailing: r.trailing = active->arg; break;
    case FaultKind::Behind:
        r.trailing = active->arg;
        r.trailingGapMs = active->arg2;
        break;
    // Half is rounded down: a 9-byte reply breaks off after 4 bytes.
    case FaultKind::Hangup:
        r.hangup = true;
        r.stallAfter = int(r.bytes.size()) / 2;
        break;
    // Kinds that end up here have had their effect above, before or while the frame was built.
    default: break;
    }
    return r;
}

} // namespace mksim
