#include "link/ZQ_RS232.h"

#include "util/Error.h"
#include "util/Round.h"

#include <algorithm>

namespace mk {

namespace {
// Marks the link busy for the length of one exchange.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};
} // namespace

TZQ_RS::TZQ_RS(SerialPort& port, PortNames& names, Clock& clock, EventPump* pump, LinkUi* ui)
    : TZQ_RS_Base(port, names, clock, pump, ui) {
    BaudRate = 115200;
    ByteSize = 8;
    Parity = 0;
    StopBits = 2;
    SectionName = "RS232";
}

void TZQ_RS::BeginRequest(uint8_t address, uint8_t command) {
    BeginFrame();
    AddByte(address);
    AddWord(1);
    AddByte(command);
}

void TZQ_RS::Request(uint8_t address, uint8_t command) {
    CheckIdle();
    BeginRequest(address, command);
    Exchange();
}

void TZQ_RS::Exchange() {
    CheckIdle();
    BusyScope busy(busy_);
    FinishFrame();
    bool anyTimedOut = false;
    for (int attempt = 1;; ++attempt) {
        timedOut_ = false;
        if (Observer) Observer->OnRequest(RequestBuffer.data(), RequestBuffer[0] == 0 ? 256 : RequestBuffer[0], attempt);
        try {
            Transact();
            // The answer taken may have been a late one to an earlier attempt; the answer to
            // this one would then still follow.
            if (anyTimedOut) OweQuiet(replyWindowMs_);
            ReadPosition = 5;
            if (Observer) Observer->OnReply(ReplyBuffer.data(), ReplyBuffer[0], attempt);
            return;
        } catch (const MkError& e) {
            // A time-out leaves no whole reply frame behind.
            if (Observer) Observer->OnFailure(e.what(), ReplyBuffer.data(), timedOut_ ? 0 : ReplyBuffer[0] < 6 ? 1 : ReplyBuffer[0], attempt);
            anyTimedOut = anyTimedOut || timedOut_;
            if (attempt == kAttempts) throw;
        }
        clock_.SleepMs(kRetryPauseMs);
    }
}

void TZQ_RS::OweQuiet(int64_t windowMs) {
    quietSince_ = clock_.NowMs();
    quietOwedMs_ = std::max<int64_t>(windowMs, 1);
}

void TZQ_RS::AwaitQuietLine() {
    // A closed port hears nothing, and the next open clears its queue.
    while (quietOwedMs_ > 0 && port_.IsOpen()) {
        const int64_t now = clock_.NowMs();
        if (port_.BytesAvailable() > 0) {
            port_.Purge(true, false);
            quietSince_ = now;
        } else if (now - quietSince_ >= quietOwedMs_) {
            break;
        } else {
            const int64_t rest = quietSince_ + quietOwedMs_ - now;
            port_.WaitForData(static_cast<int>(std::min<int64_t>(rest, std::max(1, port_.MaxWaitMs()))));
            if (pump_) pump_->ProcessEvents();
        }
    }
    quietOwedMs_ = 0;
}

void TZQ_RS::Send() {
    AwaitQuietLine();
    port_.Purge(true, true);
    const int length = RequestBuffer[0] == 0 ? 256 : RequestBuffer[0];
    port_.Write(RequestBuffer.data(), static_cast<size_t>(length));
}

bool TZQ_RS::ReadAttempt(uint8_t& byte, int64_t deadline) {
    // Up to the first millisecond past the deadline, so that one attempt can end the wait.
    const int64_t rest = deadline - clock_.NowMs() + 1;
    const int wait = static_cast<int>(std::clamp<int64_t>(rest, 1, std::max(1, port_.MaxWaitMs())));
    if (port_.ReadByte(byte, wait)) return true;
    // A closed port answers at once; keep the pace of the wait instead of spinning.
    if (!port_.IsOpen()) clock_.SleepMs(1);
    return false;
}

void TZQ_RS::Receive() {
    const int64_t lengthTerm =
        BaudRate == 0 ? 0 : RoundHalfEvenToInt(9600.0 / BaudRate * RequestLength);
    replyWindowMs_ = ReplyTimeout + lengthTerm;
    int64_t deadline = clock_.NowMs() + replyWindowMs_;
    bool got = false;
    for (;;) {
        got = ReadAttempt(ReplyBuffer[0], deadline);
        const int64_t t = clock_.NowMs();
        if (pump_) pump_->ProcessEvents();
        if (got || t > deadline) break;
    }
    if (!got) TimedOut(kErrNoLink);
    if (ReplyBuffer[0] < 6) throw MkError(kErrNoLink);

    const int length = ReplyBuffer[0];
    int i = 1;
    // The next byte is awaited for ByteTimeout from the moment the last one came.
    int64_t lastByteAt = TakeRestOfFrame(length, i);
    for (; i < length; ++i) {
        deadline = lastByteAt + ByteTimeout;
        lastByteAt = -1;
        for (;;) {
            if (pump_) pump_->ProcessEvents();
            got = ReadAttempt(ReplyBuffer[i], deadline);
            const int64_t t = clock_.NowMs();
            if (got || t > deadline) break;
        }
        if (!got) TimedOut(kErrDelayInBlock);
        lastByteAt = clock_.NowMs();
    }
    VerifyReply();
}

int64_t TZQ_RS::TakeRestOfFrame(int length, int& i) {
    const int64_t lengthByteAt = clock_.NowMs();
    const int early = static_cast<int>(std::min<size_t>(port_.BytesAvailable(), size_t(length - 1)));
    // Bits of one byte on the line: start, data, parity, stop.
    const int bits = 1 + ByteSize + (Parity != 0 ? 1 : 0) + (StopBits == 0 ? 1 : 2);
    const int64_t byteUs = BaudRate == 0 ? 0 : int64_t(bits) * 1000000 / BaudRate;
    // The rest of the frame is due at the line rate: let it collect in the buffer and take it
    // at once, instead of waking for every byte.
    const bool lingered = length - 1 > early && byteUs > 0 && port_.Linger((length - 1 - early) * byteUs);
    while (i < length && port_.BytesAvailable() > 0 && port_.ReadByte(ReplyBuffer[i], 0)) ++i;
    if (!lingered || i == length) return clock_.NowMs();
    // The frame stopped during the linger. Bytes that were not there yet with the length byte
    // came at the line rate at the soonest: the last of them is dated by that, so a frame that
    // stops fails at the same moment as when its bytes were awaited one by one.
    const int64_t late = std::max(0, i - 1 - early);
    return std::min(clock_.NowMs(), lengthByteAt + late * byteUs / 1000);
}

void TZQ_RS::TimedOut(const char* error) {
    timedOut_ = true;
    OweQuiet(replyWindowMs_);
    throw MkError(error);
}

void TZQ_RS::Transact() {
    Send();
    Receive();
    if (ReplyBuffer[1] == 0 && ReplyBuffer[2] == 0 && ReplyBuffer[3] == 0)
        throw MkError(kErrZeroHeader);
    if (ReplyBuffer[4] == 0xFF) throw MkError(kErrDeviceBusy);
    // Too short for what the caller takes: noise on the length byte passes the 8-bit sum
    // about once in 256 frames, and the data would be stale bytes of an earlier reply.
    if (ReplyBuffer[0] < 6 + ReplyDataNeeded) throw MkError(kErrChecksum);
}

} // namespace mk
