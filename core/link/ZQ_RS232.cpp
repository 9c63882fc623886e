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
        attempt_ = attempt;
        try {
            Transact();
            // The answer taken may have been a late one to an earlier attempt; the answer to
            // this one would then still follow.
            if (anyTimedOut) OweQuiet(replyWindowMs_);
            // A prompt exchange without trouble ends a run of them; only the whole exchange
            // tells: a byte behind the last reply that comes after the request was written
            // spoils this reply instead of waiting before the request.
            if (attempt == 1 && promptSend_ && !strayBeforeSend_ && !settling_) troubleRun_ = 0;
            ReadPosition = 5;
            replyEndMs_ = clock_.NowMs();
            if (Observer) Observer->OnReply(ReplyBuffer.data(), ReplyBuffer[0], attempt);
            drainedSinceReply_ = false;
            return;
        } catch (const MkError& e) {
            // A time-out leaves no whole reply frame behind.
            if (Observer) Observer->OnFailure(e.what(), ReplyBuffer.data(), timedOut_ ? 0 : ReplyBuffer[0] < 6 ? 1 : ReplyBuffer[0], attempt);
            anyTimedOut = anyTimedOut || timedOut_;
            // Whatever failed may have been an answer meant for another request, and the answer
            // to this one may still come: the retry goes out on a quiet line.
            ++doubts_;
            if (promptSend_) ++troubleRun_;
            // Bytes behind replies that still spoil the next reply come later than the settling
            // waits for, as from an adapter that hands a reply's end on in a later packet.
            if (settling_ && promptSend_) {
                int64_t grown = 2 * settleMs_;
                if (firstByteAtMs_ >= 0 && replyEndMs_ >= 0) grown = std::max(grown, 2 * (firstByteAtMs_ - replyEndMs_));
                settleMs_ = std::min(grown, kLongestSettleMs);
            }
            if (!timedOut_) OweQuiet(std::min<int64_t>(replyWindowMs_, kShortQuietMs));
            if (attempt == kAttempts) throw;
        }
        CheckAbandoned();
        clock_.SleepMs(kRetryPauseMs);
    }
}

void TZQ_RS::OweQuiet(int64_t windowMs) {
    quietSince_ = clock_.NowMs();
    quietOwedMs_ = std::max<int64_t>(windowMs, 1);
}

size_t TZQ_RS::AwaitQuietLine() {
    // A closed port hears nothing, and the next open clears its queue.
    size_t dropped = 0;
    while (quietOwedMs_ > 0 && port_.IsOpen()) {
        CheckAbandoned();
        const int64_t now = clock_.NowMs();
        if (const size_t n = port_.BytesAvailable(); n > 0) {
            dropped += n;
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
    return dropped;
}

void TZQ_RS::CheckAbandoned() {
    if (Abandon && Abandon()) {
        quietOwedMs_ = 0;
        throw LinkAbandoned();
    }
}

void TZQ_RS::Note(const std::string& text) {
    if (Observer) Observer->OnNote(text);
}

size_t TZQ_RS::Settle() {
    // Bytes that follow a reply come right behind it; a few byte times of quiet show they are
    // over, or longer where they were seen to come later.
    size_t heard = 0;
    int64_t since = clock_.NowMs();
    while (port_.IsOpen() && clock_.NowMs() - since < settleMs_) {
        if (port_.BytesAvailable() > 0) {
            heard += port_.BytesAvailable();
            port_.Purge(true, false);
            since = clock_.NowMs();
        } else {
            port_.WaitForData(1);
        }
    }
    return heard;
}

void TZQ_RS::Send() {
    if (!settling_ && troubleRun_ >= kTroubleBeforeSettling) {
        settling_ = true;
        if (!strayNoticed_) {
            strayNoticed_ = true;
            Note(kNoticeStrayBytes);
        }
    }
    // Only a request that follows a reply at once tells whether bytes come behind replies.
    promptSend_ = quietOwedMs_ == 0 && !drainedSinceReply_;
    const bool owed = quietOwedMs_ > 0;
    const int64_t quietFrom = clock_.NowMs();
    AwaitQuietLine();
    strayBeforeSend_ = false;
    // Bytes behind a reply (fewer than a frame) are what a settling line expects to drop.
    const size_t settled = settling_ ? Settle() : 0;
    if (port_.IsOpen() && (port_.BytesAvailable() > 0 || settled >= 6)) {
        // An answer nobody asked for, or one that came after its request was answered by
        // another: what was taken before may not be what it seemed.
        strayBeforeSend_ = true;
        ++doubts_;
        if (promptSend_) ++troubleRun_;
        const size_t seen = port_.BytesAvailable() + settled;
        Note("stray bytes before the request: " + std::to_string(seen));
        OweQuiet(std::max<int64_t>(replyWindowMs_, ReplyTimeout));
        // The look may fall while an answer is on its way and see only its first bytes: what
        // the quiet wait drops after them belongs to the same answer.
        if (seen + AwaitQuietLine() >= 6) ++displacements_;
    }
    if (owed || strayBeforeSend_) Note("quiet line waited for " + std::to_string(clock_.NowMs() - quietFrom) + " ms");
    port_.Purge(true, true);
    const int length = RequestBuffer[0] == 0 ? 256 : RequestBuffer[0];
    if (Observer) Observer->OnRequest(RequestBuffer.data(), static_cast<size_t>(length), attempt_);
    port_.Write(RequestBuffer.data(), static_cast<size_t>(length));
}

bool TZQ_RS::HeardAfterwards() {
    CheckIdle();
    if (!port_.IsOpen()) return false;
    AwaitQuietLine();
    drainedSinceReply_ = true;
    const int64_t window = std::max<int64_t>(replyWindowMs_, ReplyTimeout);
    const int64_t until = clock_.NowMs() + window;
    size_t heard = 0;
    while (port_.IsOpen() && clock_.NowMs() < until) {
        CheckAbandoned();
        if (port_.BytesAvailable() > 0) {
            heard += port_.BytesAvailable();
            port_.Purge(true, false);
        } else {
            port_.WaitForData(static_cast<int>(std::min<int64_t>(until - clock_.NowMs(), std::max(1, port_.MaxWaitMs()))));
            if (pump_) pump_->ProcessEvents();
        }
    }
    if (heard == 0) return false;
    Note("bytes heard after the last reply: " + std::to_string(heard));
    // An answer that was not matched is a whole frame; fewer bytes are what some MKs send
    // behind their replies.
    if (heard < 6) return false;
    ++doubts_;
    ++displacements_;
    return true;
}

void TZQ_RS::ClosePort() {
    TZQ_RS_Base::ClosePort();
    settling_ = false;
    settleMs_ = kSettleMs;
    troubleRun_ = 0;
    strayNoticed_ = false;
    quietOwedMs_ = 0;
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
    firstByteAtMs_ = -1;
    for (;;) {
        got = ReadAttempt(ReplyBuffer[0], deadline);
        const int64_t t = clock_.NowMs();
        if (pump_) pump_->ProcessEvents();
        if (got) firstByteAtMs_ = t;
        if (got || t > deadline) break;
    }
    if (!got) TimedOut(kErrNoLink, replyWindowMs_);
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
        // The rest of a stalled frame may still come, long after: keep the line quiet for a
        // byte time-out and a reply window before the retry, so it cannot join the retry's answer.
        if (!got) TimedOut(kErrDelayInBlock, int64_t(ByteTimeout) + replyWindowMs_);
        lastByteAt = clock_.NowMs();
    }
    VerifyReply();
}

int64_t TZQ_RS::TakeRestOfFrame(int length, int& i) {
    const int64_t lengthByteAt = clock_.NowMs();
    // Bits of one byte on the line: start, data, parity, stop.
    const int bits = 1 + ByteSize + (Parity != 0 ? 1 : 0) + (StopBits == 0 ? 1 : 2);
    const int64_t byteNs = BaudRate == 0 ? 0 : int64_t(bits) * 1000000000 / BaudRate;
    // What the driver holds now came behind the length byte at the line rate: counted at this
    // moment, it dates the length byte's arrival to within one byte time, however late the
    // length byte was noticed.
    const bool canLinger = byteNs > 0 && port_.Linger(0);
    const int early = static_cast<int>(std::min<size_t>(port_.BytesAvailable(), size_t(length - 1)));
    const int64_t countedNs = clock_.NowNs();
    // The rest of the frame is due at the line rate: let it collect in the buffer until one
    // byte time before the last byte is due at the latest, take it at once, and await the
    // last byte as it comes. That takes the frame the moment it is whole with three wake-ups
    // (length byte, the linger's end, the last byte) instead of one for every byte.
    const int missing = length - 1 - early;
    bool lingered = false;
    if (canLinger && missing > 1) {
        const int64_t wakeNs = countedNs + int64_t(missing - 1) * byteNs;
        lingered = port_.Linger(std::max<int64_t>(0, wakeNs - clock_.NowNs()));
    }
    while (i < length && port_.BytesAvailable() > 0 && port_.ReadByte(ReplyBuffer[i], 0)) ++i;
    if (!lingered || i == length) return clock_.NowMs();
    // Bytes that were not there yet with the length byte came at the line rate at the soonest:
    // the last of them is dated by that, so a frame that stops fails at the same moment as
    // when its bytes were awaited one by one.
    const int64_t late = std::max(0, i - 1 - early);
    return std::min(clock_.NowMs(), lengthByteAt + late * byteNs / 1000000);
}

void TZQ_RS::TimedOut(const char* error, int64_t quietMs) {
    timedOut_ = true;
    OweQuiet(quietMs);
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
