// Arbitrary reply bytes from the line: the frame checks, the retries and the requests' takes
// must end in a reply or an MkError, never in a crash or a read past the reply.
#include "tests/support/Rig.h"
#include "link/Requests.h"
#include "util/Error.h"

#include <cstddef>
#include <cstdint>

using namespace mk;
using namespace mk::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Rig rig;
    TZQ_RS& link = rig.Open();
    link.ReplyTimeout = 100;
    // Three replies (one per attempt) cut from the input; the first byte picks the request.
    const uint8_t kind = data[0] % 3;
    size_t pos = 1, chunk = (size - 1 + 2) / 3;
    for (int a = 0; a < 3 && pos < size; ++a) {
        size_t n = std::min(chunk, size - pos);
        rig.port.replies.push_back(ScriptedReply::Of(std::vector<uint8_t>(data + pos, data + pos + n)));
        pos += n;
    }
    try {
        if (kind == 0) {
            (void)Identify(link, 0xFC);
        } else if (kind == 1) {
            uint8_t page[32];
            ReadPage(link, 0xFE, 7, page);
        } else {
            link.Request(0xFD, 7);
            for (int i = 0; i < 300; ++i) (void)link.TakeByte();
        }
    } catch (const MkError&) {
    }
    return 0;
}
