// Arbitrary "Name=value" texts as mkctl set takes them, against a factory file whose directory
// may cut one block short. A refused assignment says why; an accepted one stores exactly the
// value written (integers in the documented forms only: decimal or 0x-hex, with a leading
// minus), inside its field's bytes, in a block the file holds.
//
// Byte 0: bit 0 32 KB file; bit 1 English; bits 4..7 a block whose directory length becomes
// byte 1. The rest: assignments separated by line ends or zero bytes.
#include "../cli/SetAssignment.h"
#include "../cli/FieldFormat.h"

#include "model/FactoryImage.h"
#include "util/Lang.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The documented integer forms, read independently of the command; nothing for other texts
// or magnitudes past 2^62.
std::optional<int64_t> Documented(const std::string& t) {
    size_t i = 0;
    const bool neg = !t.empty() && t[0] == '-';
    if (neg) i = 1;
    int base = 10;
    if (t.size() > i + 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        int d = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F'                             ? c - 'A' + 10
                                                                                 : -1;
        if (d < 0) return std::nullopt;
        v = v * base + d;
        if (v > (int64_t(1) << 62)) return std::nullopt;
    }
    return neg ? -v : v;
}

void Check(mk::TMK& m, const std::string& arg) {
    mkctl::Change c;
    try {
        c = mkctl::ParseAssignment(m, arg);
    } catch (const mkctl::Refusal& r) {
        if (r.message.empty()) std::abort();
        return;
    }
    const mk::FieldDef& f = *c.field;
    const std::string name = arg.substr(0, arg.find_first_of("=["));
    if (name != f.name) std::abort();
    if (mkctl::FieldEnd(f) > m.BlockBytes(f.block) && c.index < 0) std::abort();

    std::vector<uint8_t>& rec = m.Record(f.block);
    const std::vector<uint8_t> before = rec;
    mkctl::ApplyAssignment(m, c);
    // Nothing outside the field's bytes changes.
    const size_t first = f.offset, end = mkctl::FieldEnd(f);
    for (size_t i = 0; i < rec.size(); ++i)
        if ((i < first || i >= end) && rec[i] != before[i]) std::abort();

    const std::string value = arg.substr(arg.find('=') + 1);
    if (f.enc == mk::Enc::Text) {
        if (mk::GetText(rec, f) != value) std::abort();
        return;
    }
    std::vector<std::string> items;
    if (c.index >= 0) {
        items.push_back(Trim(value));
    } else {
        for (size_t start = 0;;) {
            const size_t comma = value.find(',', start);
            items.push_back(Trim(value.substr(start, comma == std::string::npos ? comma : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const int at = c.index >= 0 ? c.index : static_cast<int>(i);
        if (f.enc == mk::Enc::F32) {
            const double stored = mk::GetFloat(rec, f, at);
            if (stored != static_cast<double>(static_cast<float>(c.floats[i]))) std::abort();
            continue;
        }
        const std::optional<int64_t> v = Documented(items[i]);
        if (!v || *v != mk::GetInt(rec, f, at)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static mk::TMK m;  // construction builds the catalogs once
    static const std::vector<uint8_t> factory8 = mk::BuildFactoryImage({8192, 0});
    static const std::vector<uint8_t> factory32 = mk::BuildFactoryImage({32768, 0});
    m.DeviceCode = 1;
    m.Image = data[0] & 1 ? factory32 : factory8;
    if (const int k = data[0] >> 4; k >= 1 && k <= 14) m.Image[size_t(4 * k + 2)] = data[1], m.Image[size_t(4 * k + 3)] = 0;
    m.LoadBlocksAfterRead();
    m.LoadBlock(14);
    mk::EnglishVersion = data[0] & 2;

    std::string arg;
    for (size_t i = 2; i <= size; ++i) {
        if (i == size || data[i] == '\n' || data[i] == '\0') {
            if (!arg.empty()) Check(m, arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    return 0;
}
