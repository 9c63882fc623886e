// mkctl set: change settings of a settings file by field name.
#include "Command.h"
#include "FieldFormat.h"

#include "model/SettingsFile.h"
#include "util/Text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <iostream>
#include <set>

namespace {

using mkctl::Msg;

// One checked assignment, applied only after every assignment has passed.
struct Change {
    const mk::FieldDef* field;
    int index;                 // element, or -1 for the whole field
    std::vector<int64_t> ints; // integer elements
    std::vector<double> floats;
    std::string text;          // UTF-8
};

// Thrown with the message for one refused assignment.
struct Refusal {
    std::string message;
};

std::string Trim(std::string s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        items.push_back(Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

std::string RangeText(const mk::FieldDef& f) {
    return std::to_string(mk::EncMin(f.enc)) + ".." + std::to_string(mk::EncMax(f.enc));
}

int64_t ParseInt(const mk::FieldDef& f, const std::string& item) {
    long long v = 0;
    if (!mkctl::ParseNumber(item, v))
        throw Refusal{std::string(f.name) + ": '" + item + "' " +
                      Msg("не целое число (десятичное или 0x...)", "is not an integer (decimal or 0x...)")};
    if (v < mk::EncMin(f.enc) || v > mk::EncMax(f.enc))
        throw Refusal{std::string(f.name) + ": " + item + Msg(" вне диапазона ", " is outside the range ") +
                      RangeText(f)};
    return v;
}

double ParseFloat(const mk::FieldDef& f, const std::string& item) {
    double v = 0;
    auto r = std::from_chars(item.data(), item.data() + item.size(), v);
    if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size() || !std::isfinite(v))
        throw Refusal{std::string(f.name) + ": '" + item + "' " +
                      Msg("не конечное число", "is not a finite number")};
    if (std::fabs(v) > FLT_MAX)
        throw Refusal{std::string(f.name) + ": " + item +
                      Msg(" не помещается в число одинарной точности", " does not fit a single-precision float")};
    return v;
}

// Parses "Name=value" or "Name[i]=value" against the field table and the file at hand.
Change Parse(const mk::TMK& m, const std::string& arg) {
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        throw Refusal{"'" + arg + "': " + Msg("нужно Имя=значение", "expected Name=value")};
    std::string name = arg.substr(0, eq);
    std::string value = arg.substr(eq + 1);
    int index = -1;
    if (size_t br = name.find('['); br != std::string::npos) {
        long long i = -1;
        if (name.back() != ']' || !mkctl::ParseNumber(name.substr(br + 1, name.size() - br - 2), i) || i < 0 ||
            i > 65535)
            throw Refusal{"'" + name + "': " + Msg("неверный номер элемента", "bad element index")};
        index = static_cast<int>(i);
        name.resize(br);
    }
    const mk::FieldDef* f = mk::FindField(name);
    if (!f) throw Refusal{Msg("нет поля '", "no field named '") + name + "'"};
    if (f->kind == mk::FieldKind::Carried)
        throw Refusal{name + ": " + Msg("переносимые байты, не поле настроек", "carried bytes, not a setting")};
    if (index >= 0 && (f->enc == mk::Enc::Text || f->count == 1))
        throw Refusal{name + ": " + Msg("не массив", "is not an array")};
    if (index >= f->count)
        throw Refusal{name + ": " + Msg("элемент ", "element ") + std::to_string(index) +
                      Msg(" вне 0..", " is outside 0..") + std::to_string(f->count - 1)};

    // A field the file's block does not reach would be dropped by StoreBlock: refuse it.
    size_t w = static_cast<size_t>(mk::EncWidth(f->enc));
    size_t step = f->stride ? f->stride : w;
    size_t end = index < 0 ? mkctl::FieldEnd(*f) : f->offset + static_cast<size_t>(index) * step + w;
    size_t have = m.BlockBytes(f->block);
    if (end > have)
        throw Refusal{name + ": " + Msg("блок ", "block ") + std::to_string(f->block) +
                      Msg(" этого файла содержит только ", " of this file holds only ") + std::to_string(have) +
                      Msg(" байт, поле в него не входит", " bytes; the field lies beyond them")};

    Change c{f, index, {}, {}, {}};
    if (f->enc == mk::Enc::Text) {
        if (!mk::FitsCp1251(value))
            throw Refusal{name + ": " + Msg("в тексте есть символы вне кодовой страницы Windows-1251",
                                            "the text has characters outside Windows-1251")};
        size_t room = f->count - 1u;
        if (mk::Utf8ToCp1251(value).size() > room)
            throw Refusal{name + ": " + Msg("текст длиннее ", "the text is longer than ") + std::to_string(room) +
                          Msg(" символов", " characters")};
        c.text = value;
        return c;
    }
    std::vector<std::string> items = index >= 0 ? std::vector<std::string>{Trim(value)} : SplitList(value);
    if (index < 0 && items.size() != f->count)
        throw Refusal{name + ": " + Msg("нужно значений: ", "values needed: ") + std::to_string(f->count) +
                      Msg(", дано: ", ", given: ") + std::to_string(items.size())};
    for (const auto& item : items) {
        if (f->enc == mk::Enc::F32) c.floats.push_back(ParseFloat(*f, item));
        else c.ints.push_back(ParseInt(*f, item));
    }
    return c;
}

void Apply(mk::TMK& m, const Change& c) {
    auto& rec = m.Record(c.field->block);
    if (c.field->enc == mk::Enc::Text) {
        mk::SetText(rec, *c.field, c.text);
        return;
    }
    size_t n = c.field->enc == mk::Enc::F32 ? c.floats.size() : c.ints.size();
    for (size_t i = 0; i < n; ++i) {
        int at = c.index >= 0 ? c.index : static_cast<int>(i);
        if (c.field->enc == mk::Enc::F32) mk::SetFloat(rec, *c.field, c.floats[i], at);
        else mk::SetInt(rec, *c.field, c.ints[i], at);
    }
}

int RunSet(const std::vector<std::string>& args) {
    std::string in, out;
    std::vector<std::string> assignments;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) return mkctl::Fail(a + Msg(": нужен файл", ": needs a file"));
            out = args[++i];
        } else if (a.find('=') != std::string::npos) {
            assignments.push_back(a);
        } else if (!a.empty() && a[0] == '-') {
            return mkctl::Fail(Msg("неизвестный параметр ", "unknown option ") + a);
        } else if (in.empty()) {
            in = a;
        } else {
            return mkctl::Fail(Msg("лишний аргумент ", "extra argument ") + a);
        }
    }
    if (in.empty()) return mkctl::Fail(Msg("не указан файл настроек", "no settings file given"));
    if (out.empty()) return mkctl::Fail(Msg("не указан выходной файл (-o)", "no output file given (-o)"));
    if (assignments.empty()) return mkctl::Fail(Msg("нечего менять", "nothing to set"));

    mk::TMK m;
    mkctl::LoadWholeFile(m, in);

    std::vector<Change> changes;
    try {
        for (const auto& a : assignments) changes.push_back(Parse(m, a));
    } catch (const Refusal& r) {
        return mkctl::Fail(r.message + Msg("; ничего не записано", "; nothing written"));
    }
    std::set<int> blocks;
    for (const auto& c : changes) {
        Apply(m, c);
        blocks.insert(c.field->block);
    }
    for (int k : blocks) m.StoreBlock(k);
    mk::SaveSettingsFile(m, out);
    return mkctl::kOk;
}

MKCTL_COMMAND("set", "change settings of a settings file by name",
              "FILE.trvs Name=value [Name=value ...] -o OUT.trvs\n"
              "Changes fields by their names (as mkctl dump prints them) and writes the result\n"
              "to OUT.trvs (which may be FILE.trvs itself); FILE.trvs is not changed otherwise.\n"
              "  Name=123 or Name=0x7B    an integer, checked against the field's width\n"
              "  Name=1.05                a float field: any finite number\n"
              "  Name=1,2,3               a whole array: exactly as many values as it has\n"
              "  Name[i]=value            one element of an array (from 0)\n"
              "  Name=text                a text (UTF-8; every character must exist in\n"
              "                           Windows-1251 and the text must leave room for its\n"
              "                           terminating zero)\n"
              "Unknown names, carried bytes, values out of range and fields beyond the end of a\n"
              "block that is shorter in this file are refused; then nothing is written.",
              RunSet);

} // namespace
