#pragma once
// An MK inside the test: a serial port whose other end answers the five requests from a
// memory, on a clock that only moves when the link waits or sleeps.
#include "exchange/SequenceUi.h"
#include "link/LinkPorts.h"
#include "tests/support/FakeLink.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace mk::test {

struct SentFrame {
    uint8_t address;
    uint8_t command;
    std::vector<uint8_t> args;  // bytes between the command and the checksum
    uint16_t Word(size_t i) const { return uint16_t(args[2 * i] | (args[2 * i + 1] << 8)); }
};

class FakeMk : public SerialPort {
public:
    FakeMk(FakeClock& clock, uint8_t address, uint16_t code, std::vector<uint8_t> memory)
        : address(address), code(code), memory(std::move(memory)), clock_(clock) {}

    uint8_t address;
    uint16_t code;
    std::vector<uint8_t> memory;
    std::vector<SentFrame> sent;  // every request written to the line, in order
    // Called for every request to this MK; false: no answer to it.
    std::function<bool(const SentFrame&)> answer;
    // Called after a block was committed to memory (may spoil it).
    std::function<void(std::vector<uint8_t>& memory, uint16_t address, uint16_t length)> onCommit;

    int Count(uint8_t command) const {
        int n = 0;
        for (const auto& f : sent) n += f.command == command;
        return n;
    }

    bool CanOpen(const std::string& path) override { return !path.empty(); }
    bool Open(const std::string& path) override { return open_ = !path.empty(); }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    uint32_t SetBaudRate(uint32_t baud) override { return baud; }
    void SetByteSize(uint8_t) override {}
    void SetParity(uint8_t) override {}
    void SetStopBits(uint8_t) override {}
    void SetDtr(bool) override {}
    void Purge(bool input, bool) override {
        if (input) rx_.clear();
    }
    size_t Write(const uint8_t* data, size_t size) override {
        if (!open_) return 0;
        std::vector<uint8_t> f(data, data + size);
        SentFrame s{f[1], f[4], std::vector<uint8_t>(f.begin() + 5, f.end() - 1)};
        sent.push_back(s);
        if (s.address != address || (answer && !answer(s))) return size;
        Reply(Serve(s));
        return size;
    }
    size_t BytesAvailable() override { return rx_.size(); }
    bool WaitForData(int timeoutMs) override {
        if (!rx_.empty()) return true;
        clock_.now += timeoutMs;
        return false;
    }
    bool ReadByte(uint8_t& byte, int timeoutMs) override {
        if (rx_.empty() || !open_) {
            clock_.now += timeoutMs;
            return false;
        }
        byte = rx_.front();
        rx_.pop_front();
        return true;
    }

private:
    std::vector<uint8_t> Serve(const SentFrame& s) {
        switch (s.command) {
        case 1: return {0, uint8_t(code), uint8_t(code >> 8)};
        case 5: {
            const size_t at = size_t(s.Word(0)) * 32;
            return std::vector<uint8_t>(memory.begin() + long(at), memory.begin() + long(at) + 32);
        }
        case 12:
            blockAddress_ = s.Word(0);
            block_.assign(s.Word(1), 0);
            return {};
        case 4: {
            const size_t at = size_t(s.Word(0)) * 32;
            std::copy(s.args.begin() + 4, s.args.end(), block_.begin() + long(at));
            return {};
        }
        case 7:
            std::copy(block_.begin(), block_.end(), memory.begin() + blockAddress_);
            if (onCommit) onCommit(memory, blockAddress_, uint16_t(block_.size()));
            return {};
        default: return {};
        }
    }
    void Reply(const std::vector<uint8_t>& data) {
        std::vector<uint8_t> f = {uint8_t(6 + data.size()), address, 1, 0, 0};
        f.insert(f.end(), data.begin(), data.end());
        unsigned sum = 0;
        for (uint8_t b : f) sum += b;
        f.push_back(uint8_t(256 - sum % 256));
        rx_.insert(rx_.end(), f.begin(), f.end());
    }

    FakeClock& clock_;
    bool open_ = false;
    std::deque<uint8_t> rx_;
    uint16_t blockAddress_ = 0;
    std::vector<uint8_t> block_;
};

// Records what the sequences show; presses Cancel after a number of event rounds.
class RecordingUi : public SequenceUi {
public:
    int cancelAfterEvents = -1;  // -1: never
    int events = 0;
    bool progressOpen = false;
    std::vector<std::string> labels, errors, infos;
    std::vector<int> gauge;

    // Every call in order, gauge values other than 0 left out; `portOpen` (when set) adds
    // the port's state to the closing of the window and to the message boxes.
    std::vector<std::string> steps;
    std::function<bool()> portOpen;

    void OpenProgress() override {
        progressOpen = true;
        steps.push_back("open");
    }
    void CloseProgress() override {
        progressOpen = false;
        steps.push_back("close" + Port());
    }
    void SetLabel(const std::string& t) override {
        labels.push_back(t);
        steps.push_back("label " + t);
    }
    void SetGauge(int p) override {
        gauge.push_back(p);
        if (p == 0) steps.push_back("gauge 0");
    }
    void ShowGauge(bool v) override { steps.push_back(v ? "show gauge" : "hide gauge"); }
    void ShowCancel(bool v) override { steps.push_back(v ? "show cancel" : "hide cancel"); }
    bool Cancelled() override { return cancelAfterEvents >= 0 && events >= cancelAfterEvents; }
    void ProcessEvents() override {
        ++events;
        steps.push_back("events");
    }
    void ShowError(const std::string& t) override {
        errors.push_back(t);
        steps.push_back("error" + Port());
    }
    void ShowInfo(const std::string& t) override {
        infos.push_back(t);
        steps.push_back("info" + Port());
    }
    bool AskYesNo(const std::string&) override { return false; }

private:
    std::string Port() const { return portOpen ? (portOpen() ? ", port open" : ", port closed") : ""; }
};

} // namespace mk::test
