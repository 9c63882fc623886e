/*
 * Turns the stored bytes of a settings field into plain or JSON text, and works out whether a
 * file's block reaches that field. Both formatters send texts through one escaping routine and
 * build everything else element by element, so they differ only in quoting, brackets and
 * non-finite floats.
 */
#include "FieldFormat.h"

#include "Command.h"

#include "model/SettingsFile.h"
#include "review/Changes.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mkctl {

void LoadWholeFile(mk::TMK& m, const std::string& path) {
    mk::LoadSettingsFile(m, path);
    m.LoadBlock(14);  // a file load leaves block 14 to the editor; the commands show it too
}

// A stride of 0 means packed elements. With offset 10, width 2 and count 3 the field ends at 16;
// with stride 4 it ends at 20, as no gap follows the last element. count must be at least 1, or
// the unsigned subtraction wraps.
size_t FieldEnd(const mk::FieldDef& f) {
    size_t w = static_cast<size_t>(mk::EncWidth(f.enc));
    size_t step = f.stride ? f.stride : w;
    return f.offset + (f.count - 1u) * step + w;
}

bool InFile(const mk::TMK& m, const mk::FieldDef& f) { return FieldEnd(f) <= m.BlockBytes(f.block); }

std::string NotInFile() { return Msg("(нет в этом файле)", "(not in this file)"); }

std::string FormatElement(std::span<const uint8_t> rec, const mk::FieldDef& f, int index) {
    return mk::StoredElementText(rec, f, index);
}

namespace {

std::string Escape(const std::string& s, bool json) {
    std::string out = "\"";
    for (char ch : s) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and pass for
        // control characters.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, json ? "\\u%04x" : "\\x%02x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string QuoteText(const std::string& utf8) { return Escape(utf8, false); }
std::string JsonString(const std::string& utf8) { return Escape(utf8, true); }

std::string FormatValue(std::span<const uint8_t> rec, const mk::FieldDef& f) {
    if (f.enc == mk::Enc::Text) return QuoteText(mk::GetText(rec, f));
    std::string out;
    for (int i = 0; i < f.count; ++i) {
        if (i) out += ", ";
        out += FormatElement(rec, f, i);
    }
    return out;
}

std::string FormatJson(std::span<const uint8_t> rec, const mk::FieldDef& f) {
    if (f.enc == mk::Enc::Text) return JsonString(mk::GetText(rec, f));
    auto one = [&](int i) {
        std::string s = FormatElement(rec, f, i);
        // JSON has no literal for these three values.
        return s == "nan" || s == "inf" || s == "-inf" ? std::string("null") : s;
    };
    if (f.count == 1) return one(0);
    std::string out = "[";
    for (int i = 0; i < f.count; ++i) {
        if (i) out += ", ";
        out += one(i);
    }
    return out + "]";
}

} // namespace mkctl
