#pragma once
// Scripted stand-ins for the link's port, clock and port table. Time is the fake clock's:
// a read that waits moves the clock on, so every time-out is exact and instant.
#include "link/LinkPorts.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mk::test {

class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t start = 100000) : now(start) {}
    int64_t now;
    int64_t NowMs() override { return now; }
    void SleepMs(int ms) override {
        sleeps.push_back(ms);
        now += ms;
    }
    std::vector<int> sleeps;
};

// One reply as the line delivers it: bytes with the gap (ms) before each, the first gap
// counted from the moment the request was written.
struct ScriptedReply {
    std::vector<uint8_t> bytes;
    std::vector<int> gaps;  // same size as bytes

    static ScriptedReply Of(std::vector<uint8_t> b, int firstDelay = 0, int gap = 0) {
        ScriptedReply r;
        r.bytes = std::move(b);
        for (size_t i = 0; i < r.bytes.size(); ++i) r.gaps.push_back(i == 0 ? firstDelay : gap);
        return r;
    }
    static ScriptedReply Silent() { return {}; }
};

// A frame around `content`: length byte first, checksum last.
inline std::vector<uint8_t> Frame(const std::vector<uint8_t>& content) {
    std::vector<uint8_t> f(content.size() + 2);
    f[0] = static_cast<uint8_t>(f.size());
    unsigned sum = f[0];
    for (size_t i = 0; i < content.size(); ++i) sum += f[i + 1] = content[i];
    f.back() = static_cast<uint8_t>((256 - sum % 256) % 256);
    return f;
}

// A reply frame with a non-zero header, a status byte and data.
inline std::vector<uint8_t> ReplyFrame(std::vector<uint8_t> data, uint8_t status = 0) {
    std::vector<uint8_t> content(4 + data.size());
    content[0] = 0xFC;
    content[1] = 0x01;
    content[3] = status;
    std::copy(data.begin(), data.end(), content.begin() + 4);
    return Frame(content);
}

class FakePort : public SerialPort {
public:
    explicit FakePort(FakeClock& clock) : clock_(clock) {}

    // Paths that exist and are free.
    std::set<std::string> openable;
    // Each written request takes the next scripted reply; none left: silence.
    std::deque<ScriptedReply> replies;
    // When set, answers every written request in place of `replies` (no bytes: silence).
    // Bytes are delivered in the order the requests were answered, as an MK answers.
    std::function<ScriptedReply(const std::vector<uint8_t>& request)> respond;
    uint32_t reportedBaud = 0xFFFFFFFF;  // what SetBaudRate reports; all ones: the value set
    int maxWait = 1;                     // MaxWaitMs
    std::vector<int> waits;              // time-out of every ReadByte

    // Record of what happened.
    std::string openPath;
    std::vector<std::string> opened;
    std::vector<std::vector<uint8_t>> writes;
    std::vector<int64_t> writeTimes;
    uint32_t baud = 0;
    int byteSize = -1, parity = -1, stopBits = -1;
    bool dtr = false;
    int inputPurges = 0, outputPurges = 0;
    int readCalls = 0;
    std::vector<std::string> probed;

    bool CanOpen(const std::string& path) override {
        probed.push_back(path);
        return openable.count(path) != 0;
    }
    bool Open(const std::string& path) override {
        Close();
        if (!openable.count(path)) return false;
        openPath = path;
        opened.push_back(path);
        return true;
    }
    void Close() override {
        openPath.clear();
        pending_.clear();
    }
    bool IsOpen() const override { return !openPath.empty(); }
    uint32_t SetBaudRate(uint32_t b) override {
        baud = b;
        return reportedBaud == 0xFFFFFFFF ? b : reportedBaud;
    }
    void SetByteSize(uint8_t v) override { byteSize = v; }
    void SetParity(uint8_t v) override { parity = v; }
    void SetStopBits(uint8_t v) override { stopBits = v; }
    void SetDtr(bool on) override { dtr = on; }
    void Purge(bool input, bool output) override {
        if (input) {
            ++inputPurges;
            while (!pending_.empty() && pending_.front().at <= clock_.now) pending_.pop_front();
        }
        if (output) ++outputPurges;
    }
    size_t Write(const uint8_t* data, size_t size) override {
        if (!IsOpen()) return 0;
        writes.emplace_back(data, data + size);
        writeTimes.push_back(clock_.now);
        ScriptedReply r;
        if (respond) {
            r = respond(writes.back());
        } else {
            if (replies.empty()) return size;
            r = replies.front();
            replies.pop_front();
        }
        int64_t at = clock_.now;
        for (size_t i = 0; i < r.bytes.size(); ++i) {
            at += r.gaps[i];
            pending_.push_back({at, r.bytes[i]});
        }
        return size;
    }
    // Bytes arrive in order: those behind one still on its way are not there yet.
    size_t BytesAvailable() override {
        size_t n = 0;
        while (n < pending_.size() && pending_[n].at <= clock_.now) ++n;
        return n;
    }
    bool WaitForData(int timeoutMs) override {
        if (!IsOpen()) return false;
        if (!pending_.empty() && pending_.front().at <= clock_.now + timeoutMs) {
            if (pending_.front().at > clock_.now) clock_.now = pending_.front().at;
            return true;
        }
        clock_.now += timeoutMs;
        return false;
    }
    int MaxWaitMs() const override { return maxWait; }
    bool ReadByte(uint8_t& byte, int timeoutMs) override {
        ++readCalls;
        waits.push_back(timeoutMs);
        if (!IsOpen() || !WaitForData(timeoutMs)) return false;
        byte = pending_.front().b;
        pending_.pop_front();
        return true;
    }

private:
    struct Pending {
        int64_t at;
        uint8_t b;
    };
    FakeClock& clock_;
    std::deque<Pending> pending_;
};

class FakeNames : public PortNames {
public:
    FakeNames() = default;
    explicit FakeNames(std::map<int, std::string> table) : paths(std::move(table)) {}
    std::map<int, std::string> paths;
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
    std::string DevicePath(int n) override {
        auto it = paths.find(n);
        return it == paths.end() ? std::string() : it->second;
    }
};

class FakeUi : public LinkUi {
public:
    std::vector<std::string> errors;
    // The dialog's answer; it sees the items and the preselected index.
    std::function<int(const std::vector<PortChoice>&, int)> choose = [](const auto&, int) { return 0; };
    std::vector<PortChoice> shownItems;
    int shownSelected = -2;
    int dialogs = 0;
    void ShowError(const std::string& text) override { errors.push_back(text); }
    int ChoosePort(const std::vector<PortChoice>& items, int selected) override {
        ++dialogs;
        shownItems = items;
        shownSelected = selected;
        return choose(items, selected);
    }
};

class FakePump : public EventPump {
public:
    int calls = 0;
    std::function<void()> onEvents;
    void ProcessEvents() override {
        ++calls;
        if (onEvents) onEvents();
    }
};

} // namespace mk::test
