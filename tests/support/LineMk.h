#pragma once
// An MK behind a line with timing, on the fake clock: answers leave as whole frames at the
// moment they are due, in the order they are due, so an answer held back can come after
// answers to later requests. Faults misbehave on the line (answer twice, late, split with a
// gap, bytes after every frame) or in memory (a block not kept, chunks stored as they come).
#include "tests/support/FakeLink.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace mk::test {

struct LineFault {
    // Dead: silent from then on; Lost: this request never reaches the MK (no answer, not acted
    // on); Damaged: the answer's checksum is spoilt on the way.
    enum Kind { None, Twice, Late, Split, Trailing, NotKept, Dead, Lost, Damaged } kind = None;
    int command = 5;  // request type it strikes
    int nth = 0;      // the nth request of that type (from 1); 0: every one
    int ms = 0;       // Twice: gap; Late: delay; Split: gap
    int bytes = 0;    // Split: bytes before the gap; Trailing: stray bytes after each frame;
                      // Twice: bytes of the repeat seen before the rest (0: all at once)
};

inline const char* KindName(LineFault::Kind k) {
    switch (k) {
    case LineFault::Twice: return "answered twice";
    case LineFault::Late: return "late, out of order";
    case LineFault::Split: return "split with a long gap";
    case LineFault::Trailing: return "bytes after every frame";
    case LineFault::NotKept: return "block not kept";
    case LineFault::Dead: return "silent from then on";
    case LineFault::Lost: return "request lost";
    case LineFault::Damaged: return "answer damaged";
    default: return "none";
    }
}

class LineMk : public SerialPort {
public:
    LineMk(FakeClock& clock, uint8_t address, uint16_t code, std::vector<uint8_t> memory)
        : address(address), code(code), memory(std::move(memory)), clock_(clock) {}

    uint8_t address;
    uint16_t code;
    std::vector<uint8_t> memory;
    std::vector<LineFault> faults;
    bool storeChunksAsTheyCome = false;
    int replyDelayMs = 1;
    int counts[256] = {};  // requests served, by command

    bool CanOpen(const std::string& path) override { return !path.empty(); }
    bool Open(const std::string& path) override {
        rx_.clear();
        return open_ = !path.empty();
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    uint32_t SetBaudRate(uint32_t baud) override { return baud; }
    void SetByteSize(uint8_t) override {}
    void SetParity(uint8_t) override {}
    void SetStopBits(uint8_t) override {}
    void SetDtr(bool) override {}
    void Purge(bool input, bool) override {
        if (input)
            while (!rx_.empty() && rx_.front().at <= clock_.now) rx_.pop_front();
    }
    size_t Write(const uint8_t* data, size_t size) override {
        if (!open_ || size < 6 || data[1] != address) return size;
        Serve(std::vector<uint8_t>(data, data + size));
        return size;
    }
    size_t BytesAvailable() override {
        size_t n = 0;
        while (n < rx_.size() && rx_[n].at <= clock_.now) ++n;
        return n;
    }
    bool WaitForData(int timeoutMs) override {
        if (!open_) return false;
        if (!rx_.empty() && rx_.front().at <= clock_.now + timeoutMs) {
            clock_.now = std::max(clock_.now, rx_.front().at);
            return true;
        }
        clock_.now += timeoutMs;
        return false;
    }
    bool ReadByte(uint8_t& byte, int timeoutMs) override {
        if (!WaitForData(timeoutMs)) return false;
        byte = rx_.front().b;
        rx_.pop_front();
        return true;
    }

private:
    static uint16_t Word(const std::vector<uint8_t>& f, size_t at) { return uint16_t(f[at] | (f[at + 1] << 8)); }

    const LineFault* Strikes(uint8_t command) const {
        for (const LineFault& f : faults)
            if (f.command == command && (f.nth == 0 || f.nth == counts[command])) return &f;
        return nullptr;
    }

    void Serve(const std::vector<uint8_t>& f) {
        const uint8_t command = f[4];
        ++counts[command];
        const LineFault* fault = Strikes(command);
        if (fault && fault->kind == LineFault::Dead) dead_ = true;
        if (dead_ || (fault && fault->kind == LineFault::Lost)) return;
        std::vector<uint8_t> data;
        switch (command) {
        case 1: data = {0, uint8_t(code), uint8_t(code >> 8)}; break;
        case 5: {
            const size_t at = size_t(Word(f, 5)) * 32;
            data.assign(memory.begin() + long(at), memory.begin() + long(at) + 32);
            break;
        }
        case 12:
            blockAddress_ = Word(f, 5);
            block_.assign(Word(f, 7), 0);
            break;
        case 4: {
            const size_t at = size_t(Word(f, 5)) * 32;
            if (at + (f.size() - 10) > block_.size()) break;  // outside the block begun: not kept
            std::copy(f.begin() + 9, f.end() - 1, block_.begin() + long(at));
            if (storeChunksAsTheyCome) std::copy(f.begin() + 9, f.end() - 1, memory.begin() + long(blockAddress_ + at));
            break;
        }
        case 7:
            if (!(fault && fault->kind == LineFault::NotKept))
                std::copy(block_.begin(), block_.end(), memory.begin() + blockAddress_);
            break;
        default: break;
        }
        std::vector<uint8_t> frame = {uint8_t(6 + data.size()), address, 1, 0, 0};
        frame.insert(frame.end(), data.begin(), data.end());
        unsigned sum = 0;
        for (uint8_t b : frame) sum += b;
        frame.push_back(uint8_t((256 - sum % 256) % 256));
        if (fault && fault->kind == LineFault::Damaged) ++frame.back();

        const int64_t at = clock_.now + replyDelayMs;
        for (const LineFault& t : faults)
            if (t.kind == LineFault::Trailing && (t.nth == 0 || t.nth <= counts[t.command]))
                frame.insert(frame.end(), size_t(t.bytes), uint8_t(0x55));
        if (!fault || fault->kind == LineFault::NotKept || fault->kind == LineFault::Trailing ||
            fault->kind == LineFault::Damaged) {
            Queue(at, frame);
        } else if (fault->kind == LineFault::Twice) {
            Queue(at, frame);
            // bytes > 0: the repeat's first bytes are there first and the rest a millisecond
            // later, as when the look before the next request falls while it is on its way.
            const long n = fault->bytes > 0 ? std::min<long>(fault->bytes, long(frame.size())) : long(frame.size());
            Queue(at + fault->ms, {frame.begin(), frame.begin() + n});
            if (n < long(frame.size())) Queue(at + fault->ms + 1, {frame.begin() + n, frame.end()});
        } else if (fault->kind == LineFault::Late) {
            Queue(at + fault->ms, frame);
        } else if (fault->kind == LineFault::Split) {
            const long n = std::min<long>(fault->bytes, long(frame.size()));
            Queue(at, {frame.begin(), frame.begin() + n});
            Queue(at + fault->ms, {frame.begin() + n, frame.end()});
        }
    }

    // A frame leaves whole at its time; one due earlier goes first.
    void Queue(int64_t at, const std::vector<uint8_t>& bytes) {
        auto pos = std::find_if(rx_.begin(), rx_.end(), [&](const Pending& p) { return p.at > at; });
        std::vector<Pending> add;
        for (uint8_t b : bytes) add.push_back({at, b});
        rx_.insert(pos, add.begin(), add.end());
    }

    struct Pending {
        int64_t at;
        uint8_t b;
    };
    FakeClock& clock_;
    bool open_ = false;
    bool dead_ = false;
    std::deque<Pending> rx_;
    uint16_t blockAddress_ = 0;
    std::vector<uint8_t> block_;
};

} // namespace mk::test
