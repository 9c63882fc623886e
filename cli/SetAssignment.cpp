/*
 * Turns a Name=value argument into a checked Change, and writes a Change into its block record.
 * Parsing takes the model as const and throws Refusal at the first problem, so a refused argument
 * leaves the settings as they were. Applying repeats none of the checks, so it must be given a
 * Change parsed against a model whose blocks have the same sizes.
 */
#include "SetAssignment.h"

#include "Command.h"
#include "FieldFormat.h"

#include "util/Text.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace mkctl {

namespace {

// Text of blanks and tabs alone gives an empty string; the npos test must come before the
// positions are used.
std::string Trim(std::string s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Empty items are kept: "1,,2" gives three and an empty text gives one. They then count towards
// the number of values, and the number parsers refuse them.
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
    // The comparison is made on the wide integer, before the value is narrowed to the field's
    // encoding.
    if (v < mk::EncMin(f.enc) || v > mk::EncMax(f.enc))
        throw Refusal{std::string(f.name) + ": " + item + Msg(" вне диапазона ", " is outside the range ") +
                      RangeText(f)};
    return v;
}

double ParseFloat(const mk::FieldDef& f, const std::string& item) {
    double v = 0;
    auto r = std::from_chars(item.data(), item.data() + item.size(), v);
    // from_chars stops at the first character it can't use, so "1.5x" is caught only by the end
    // pointer. It also accepts "inf" and "nan", which is why isfinite is tested.
    if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size() || !std::isfinite(v))
        throw Refusal{std::string(f.name) + ": '" + item + "' " +
                      Msg("не конечное число", "is not a finite number")};
    // 1e39 is finite as a double but would overflow a float32.
    if (std::fabs(v) > FLT_MAX)
        throw Refusal{std::string(f.name) + ": " + item +
                      Msg(" не помещается в число одинарной точности", " does not fit a single-precision float")};
    return v;
}

} // namespace

Change ParseAssignment(const mk::TMK& m, const std::string& arg) {
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        throw Refusal{"'" + arg + "': " + Msg("нужно Имя=значение", "expected Name=value")};
    std::string name = arg.substr(0, eq);
    std::string value = arg.substr(eq + 1);
    // -1 stands for the whole field, here and in the resulting Change.
    int index = -1;
    if (size_t br = name.find('['); br != std::string::npos) {
        long long i = -1;
        // For "Foo[3]" the bracket is at 3 and the substring is "3"; "Foo[]" leaves an empty text,
        // which ParseNumber refuses. The closing bracket is tested first because for "Foo[" the
        // length size - br - 2 would wrap below zero.
        if (name.back() != ']' || !ParseNumber(name.substr(br + 1, name.size() - br - 2), i) || i < 0 ||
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
    // An indexed assignment needs only its own element inside the block. With offset 10, stride 4
    // and width 2, element 1 ends at 16, so a block of 16 bytes accepts it while refusing the
    // whole three-element array, which ends at 20.
    size_t end = index < 0 ? FieldEnd(*f) : f->offset + static_cast<size_t>(index) * step + w;
    size_t have = m.BlockBytes(f->block);
    if (end > have)
        throw Refusal{name + ": " + Msg("блок ", "block ") + std::to_string(f->block) +
                      Msg(" этого файла содержит только ", " of this file holds only ") + std::to_string(have) +
                      Msg(" байт, поле в него не входит", " bytes; the field lies beyond them")};

    Change c{f, index, {}, {}, {}};
    if (f->enc == mk::Enc::Text) {
        if (!mk::IsValidUtf8(value))
            throw Refusal{name + ": " + Msg("текст не в правильной кодировке UTF-8 (избыточная форма, суррогат или "
                                            "код больше U+10FFFF)",
                                            "the text is not valid UTF-8 (an overlong form, a surrogate or a code "
                                            "point past U+10FFFF)")};
        if (!mk::FitsCp1251(value))
            throw Refusal{name + ": " + Msg("в тексте есть символы вне кодовой страницы Windows-1251",
                                            "the text has characters outside Windows-1251")};
        // One place of count is held back, so a field of 16 takes at most 15 characters. The
        // length is measured after conversion, since a Cyrillic letter takes two bytes in UTF-8
        // but one in Windows-1251.
        size_t room = f->count - 1u;
        if (mk::Utf8ToCp1251(value).size() > room)
            throw Refusal{name + ": " + Msg("текст длиннее ", "the text is longer than ") + std::to_string(room) +
                          Msg(" символов", " characters")};
        c.text = value;
        return c;
    }
    // A value for one element is not split, so "1,2" fails as a number there instead of counting
    // as two items.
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

// Changes the block record only; StoreBlock is not called here.
void ApplyAssignment(mk::TMK& m, const Change& c) {
    auto& rec = m.Record(c.field->block);
    if (c.field->enc == mk::Enc::Text) {
        mk::SetText(rec, *c.field, c.text);
        return;
    }
    size_t n = c.field->enc == mk::Enc::F32 ? c.floats.size() : c.ints.size();
    for (size_t i = 0; i < n; ++i) {
        // With an index there is a single value and it goes to that element; otherwise value i
        // goes to element i.
        int at = c.index >= 0 ? c.index : static_cast<int>(i);
        if (c.field->enc == mk::Enc::F32) mk::SetFloat(rec, *c.field, c.floats[i], at);
        else mk::SetInt(rec, *c.field, c.ints[i], at);
    }
}

} // namespace mkctl
