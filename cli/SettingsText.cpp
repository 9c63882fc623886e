/*
 * Prints the settings of a file as editable text and reads such text back into the block records.
 * Both directions use the same control rows: Converts filters a row, Texts resolves it against the
 * model and the current values, and ValueText writes its value, for all but text boxes only in a
 * form that parses back to the stored value. Fields left without a control line are printed by
 * field name. The reader applies the lines one after another to the records, collects the
 * refusals, and stores the changed blocks into the image only when there are none.
 */
#include "SettingsText.h"

#include "Command.h"
#include "FieldFormat.h"
#include "SetAssignment.h"

#include "model/ControlResolve.h"
#include "model/ControlTable.h"
#include "model/ControlValues.h"
#include "review/Changes.h"
#include "review/Take.h"
#include "util/Lang.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <set>

namespace mkctl {

namespace {

bool En() { return mk::EnglishVersion; }

bool IsBitRow(const mk::ControlRow& r) { return r.conv == mk::Conv::OptionBit || r.conv == mk::Conv::MaskBit; }

// Rows that store through the shown -> stored conversion. The grids, the alarm table and the
// other rows their pages write themselves are given by their fields instead.
bool Converts(const mk::ControlRow& r) {
    if (r.conv == mk::Conv::None || r.field.empty()) return false;
    const mk::FieldDef* f = mk::FindField(r.field);
    if (!f || f->kind == mk::FieldKind::Carried) return false;
    // Of the Custom rows only times, dates and bits have a value of one line. A field whose row is
    // turned away here is printed by its field name, unless another row gives it.
    if (r.kind == mk::Ctl::Custom)
        return r.conv == mk::Conv::Time || r.conv == mk::Conv::Date || IsBitRow(r);
    return true;
}

// Bit boxes a page builds itself read as check boxes.
mk::ControlRow AsShown(mk::ControlRow r) {
    if (r.kind == mk::Ctl::Custom && IsBitRow(r)) r.kind = mk::Ctl::Check;
    return r;
}

// The stored value as the row's conversions take it: bits of a byte array count from byte 0.
double WholeStored(const mk::TMK& m, const mk::ControlRow& r) {
    double v = mk::StoredOf(m, r);
    const mk::FieldDef* f = mk::FindField(r.field);
    if (f && (f->enc == mk::Enc::Bytes || f->enc == mk::Enc::Bits) && r.bit >= 0) {
        const int e = mk::ElementOf(r);
        // Element 2 holding 1 becomes 1 << 16 = 65536, so bit 0 of that byte is bit 16 of the
        // whole. From element 8 on the shift would reach 64 bits, which C++ leaves undefined, so
        // the result is 0.
        v = e < 8 ? static_cast<double>(static_cast<uint64_t>(v) << (8 * e)) : 0.0;
    }
    return v;
}

// Whether `text` reads back as the value stored now.
bool ReadsBack(const mk::TMK& m, const mk::ControlRow& r, const std::string& text) {
    const mk::FieldValue shown = mk::ParseShown(r, text, En());
    if (!shown) return false;
    const double current = mk::StoredOf(m, r);
    const mk::FieldValue v = mk::ShownToField(r, current, *shown.stored, En());
    // Equality is exact, so a text that lost digits in rounding is turned down even when it lies
    // very near the stored value.
    return v && mk::SamePart(r, current, *v.stored) && *v.stored == current;
}

// The value as the text gives it, or nothing when no text reads back as the stored value.
std::optional<std::string> ValueText(const mk::TMK& m, const mk::ControlRow& r) {
    // Texts skip the read-back check; Unquote undoes their quoting when the line is read.
    if (r.kind == mk::Ctl::Text) return QuoteText(m.GetText(r.field));
    const double stored = WholeStored(m, r);
    std::string text;
    if (r.kind == mk::Ctl::Spin && r.conv != mk::Conv::Time && r.conv != mk::Conv::Date) {
        // The edit's decimals, or as many more as the stored value needs to read back.
        const double shown = mk::StoredToShown(r, stored);
        // With decimals = 1 this tries 1 to 8 decimals and takes the shortest text that reads
        // back: a value that needs 2.25 fails with one decimal and passes with two. The count
        // starts at 0 at the lowest, because printf treats a negative precision as if none were
        // given.
        for (int d = std::max(r.decimals, 0); d <= r.decimals + 7; ++d) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", d, shown);
            if (ReadsBack(m, r, buf)) return std::string(buf);
        }
        return std::nullopt;
    }
    text = mk::FormatStored(r, stored, En());
    // These rows have a single text, so there is nothing further to try: a stored value that it
    // does not reproduce gives no text at all.
    if (!ReadsBack(m, r, text)) return std::nullopt;
    return text;
}

std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

// A text quoted as QuoteText quotes it; nullopt when it is not closed.
std::optional<std::string> Unquote(const std::string& q, size_t* end = nullptr) {
    std::string out;
    // q[0] is taken to be the opening quote, which the callers test first. Without end the closing
    // quote must be the last character of q; with end the text may go on after it, and *end is the
    // position behind the quote.
    for (size_t i = 1; i < q.size(); ++i) {
        char c = q[i];
        if (c == '"') {
            if (end) *end = i + 1;
            else if (i + 1 != q.size()) return std::nullopt;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= q.size()) return std::nullopt;
        switch (q[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Exactly two hex digits are read, so \x41B is 'A' followed by 'B'. Fewer than two
            // make the whole text invalid.
            if (i + 2 >= q.size() || !std::isxdigit(static_cast<unsigned char>(q[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(q[i + 2])))
                return std::nullopt;
            out += static_cast<char>(std::stoi(q.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
        }
        // An escaped quote or backslash stands for itself, as does any other character without a
        // meaning above.
        default: out += q[i];
        }
    }
    return std::nullopt;
}

std::string Heading(const mk::PageTable& p, std::string_view subPage) {
    std::string h(p.caption.get(En()));
    const std::string_view sub = mk::PageCaption(subPage, En());
    if (!sub.empty() && sub != h) h += " › " + std::string(sub);
    // The leading '#' makes ApplySettingsText skip the line.
    return "# == " + h + " ==\n";
}

// Resolves control rows for one file. The file is held by reference and must outlive this object;
// the lookup asks it anew at each call, so a row is resolved by the values the file has at that
// moment. A name the field table does not know counts as 0.
struct Texts {
    explicit Texts(const mk::TMK& m) : model(m.DeviceCode, m.Image), m_(m) {}
    mk::ResolvedControl Resolve(const mk::ControlRow& r) const {
        return model.Resolve(r, [this](std::string_view f) { return mk::FindField(f) ? m_.Get(f) : 0; });
    }
    mk::ModelTexts model;
    const mk::TMK& m_;
};

} // namespace

std::string SettingsText(const mk::TMK& m) {
    const Texts texts(m);
    const mk::ModelKey model = mk::ModelKeyOf(m);
    char code[8];
    // A device code of 257 prints as 0x0101, seven bytes with the terminator.
    std::snprintf(code, sizeof code, "0x%04X", unsigned(model.deviceCode));
    std::string out = "# " + mk::ModelName(model) +
                      Msg(": только для этой модели МК\n", ": for this MK model only\n") + "DeviceCode = " + code +
                      "\nFirmwareVariant = " + std::to_string(model.firmwareVariant) + "\n";
    std::set<std::string_view> given;  // fields some line below sets through a control
    for (const mk::PageTable& p : mk::ControlTables()) {
        // Differs from an empty sub page name, so the first row printed opens a heading even when
        // its page has no sub pages.
        std::string_view lastSub = "\x01";
        for (const mk::ControlRow& table : p.rows) {
            if (!Converts(table)) continue;
            // Cannot be null: Converts has just found the field.
            const mk::FieldDef* f = mk::FindField(table.field);
            if (!InFile(m, *f)) continue;
            const mk::ResolvedControl rc = texts.Resolve(table);
            if (!rc.shown) continue;
            const mk::ControlRow r = AsShown(rc.row);
            // The heading waits for the first row that is really shown, so a sub page with all its
            // rows hidden leaves no empty heading behind.
            if (table.subPage != lastSub) {
                out += "\n" + Heading(p, table.subPage);
                lastSub = table.subPage;
            }
            std::string caption(mk::ListCaption(r, En()));
            const std::string range = mk::RangeText(r, En());
            if (!range.empty()) caption += (caption.empty() ? "" : ", ") + range;
            else if (!r.unit.get(En()).empty()) caption += (caption.empty() ? "" : ", ") + std::string(r.unit.get(En()));
            if (!caption.empty()) out += "# " + caption + "\n";
            if (const std::optional<std::string> v = ValueText(m, r)) {
                given.insert(table.field);
                out += std::string(r.name) + " = " + *v + "\n";
            } else {
                // Written as a comment, since the reader could not turn this text back into the
                // value. The field is not entered in given, so the last part prints it by its
                // field name unless another control has given it.
                out += "# " + std::string(r.name) + ": " +
                       Msg("хранится значение, которого элемент не показывает: ",
                           "the stored value is one the control cannot show: ") +
                       mk::FormatStored(r, WholeStored(m, r), En()) + "\n";
            }
        }
    }
    out += Msg("\n# == Поля, которых не показывает ни один элемент: имена полей и хранимые значения ==\n",
               "\n# == Fields no control shows: field names and stored values ==\n");
    // This part also picks up the fields of controls that are hidden for this model or with the
    // current settings, so their values are not lost from the text.
    for (const mk::FieldDef& f : mk::FieldTable()) {
        if (f.kind == mk::FieldKind::Carried || given.count(f.name) || !InFile(m, f)) continue;
        out += std::string(f.name) + " = " + FormatValue(m.Record(f.block), f) + "\n";
    }
    return out;
}

std::vector<std::string> ApplySettingsText(mk::TMK& m, std::string_view text) {
    std::vector<std::string> errors;
    std::set<int> blocks;
    std::vector<std::string> lines;
    // The <= gives a last, empty line for a text that is empty or ends in a newline; it is skipped
    // below. Empty lines are kept in the list so that n + 1 is the line number in the text.
    for (size_t start = 0; start <= text.size();) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        lines.emplace_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    // A unified diff of two texts: only its added lines set anything.
    bool unified = false;
    // One such line anywhere puts the whole text in diff mode, where lines that begin with neither
    // '+' nor a space are dropped.
    for (const auto& l : lines) unified = unified || l.rfind("@@ ", 0) == 0 || l.rfind("+++ ", 0) == 0;

    // Unchanged lines are told by the file as it was: a line further down that repeats the
    // file's value must not undo an edit made above it.
    mk::TMK before;
    before.DeviceCode = m.DeviceCode;
    before.Image = m.Image;
    before.Dir = m.Dir;
    before.Records = m.Records;
    const Texts texts(m);
    const mk::ModelKey fileModel = mk::ModelKeyOf(m);
    // Starts out as the file's own model, so a text without model lines passes the comparison at
    // the end.
    mk::ModelKey textModel = fileModel;  // as the model lines give it
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = lines[n];
        auto refuse = [&](const std::string& why) {
            errors.push_back(Msg("строка ", "line ") + std::to_string(n + 1) + ": " + why);
        };
        bool context = false;  // a unified diff's unchanged line: only a model line counts
        if (unified) {
            // The "+++" header is dropped before the test for '+', which would otherwise let it
            // through as an added line. The last test drops removed lines and hunk headers.
            if (line.rfind("+++", 0) == 0 || line.empty() || (line[0] != '+' && line[0] != ' ')) continue;
            context = line[0] == ' ';
            line.erase(0, 1);
        }
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (context && line.rfind("DeviceCode", 0) != 0 && line.rfind("FirmwareVariant", 0) != 0) continue;

        size_t k = 0;
        // Brackets belong to the name, so "Name[3]" stays in one piece here and is taken apart
        // further down.
        while (k < line.size() && (std::isalnum(static_cast<unsigned char>(line[k])) || line[k] == '_' ||
                                   line[k] == '[' || line[k] == ']'))
            ++k;
        const std::string name = line.substr(0, k);
        size_t at = k;
        while (at < line.size() && line[at] == ' ') ++at;
        std::string value;
        if (!name.empty() && at < line.size() && line[at] == '=') {
            value = Trim(std::string_view(line).substr(at + 1));
        } else if (!name.empty() && at < line.size() && line[at] == ':') {
            // mkctl diff: "Name: before -> after" sets the after value.
            std::string rest = Trim(std::string_view(line).substr(at + 1));
            size_t pos = 0;
            // A quoted value may itself contain an arrow, so the search starts behind its closing
            // quote: in "a -> b" -> "c" the new value is "c".
            if (!rest.empty() && rest[0] == '"') {
                size_t end = 0;
                if (!Unquote(rest, &end)) {
                    refuse(Msg("незакрытые кавычки", "unclosed quotes"));
                    continue;
                }
                pos = end;
            }
            const size_t arrow = rest.find(" -> ", pos);
            if (arrow == std::string::npos) {
                refuse(Msg("нужно Имя = значение", "expected Name = value"));
                continue;
            }
            value = Trim(std::string_view(rest).substr(arrow + 4));
        } else {
            // The counts mkctl diff adds are not settings.
            if (line.find(Msg("различных переносимых байтов:", "carried bytes differing:")) == 0 ||
                line.find(Msg("различных прочих байтов образа:", "other image bytes differing:")) == 0)
                continue;
            refuse(Msg("нужно Имя = значение", "expected Name = value"));
            continue;
        }

        if (name == "DeviceCode" || name == "FirmwareVariant") {
            // The model the text is for (mkctl diff gives the code in decimal).
            const bool code = name == "DeviceCode";
            long long v = 0;
            // The range is checked before the casts below, which would cut 0x10101 down to 0x0101
            // and let the text of another model pass.
            if (!ParseNumber(value, v) || v < 0 || v > (code ? 0xFFFF : 0xFFFFFFFFLL)) {
                refuse(name + ": " + Msg("не число: ", "not a number: ") + value);
                continue;
            }
            if (code) textModel.deviceCode = uint16_t(v);
            else textModel.firmwareVariant = uint32_t(v);
            continue;
        }
        // Drops unchanged diff lines that only begin like a model line.
        if (context) continue;
        if (const mk::ControlRow* table = mk::FindControl(name); table && Converts(*table)) {
            const mk::FieldDef* f = mk::FindField(table->field);
            if (!InFile(m, *f)) {
                refuse(name + ": " + Msg("поля нет в этом файле", "the setting is not in this file"));
                continue;
            }
            // The row is resolved by m, not by before, so the lines above can decide whether this
            // control is shown and in what form.
            const mk::ResolvedControl rc = texts.Resolve(*table);
            if (!rc.shown) {
                refuse(name + ": " + (rc.hiddenBy == mk::HiddenBy::Settings
                                          ? Msg("не показывается при этих настройках", "not shown with these settings")
                                          : Msg("не показывается для этой модели", "not shown for this model")));
                continue;
            }
            const mk::ControlRow r = AsShown(rc.row);
            // Compares the texts as written. A control whose stored value has no text never
            // matches, so it can still be given a new value.
            if (ValueText(before, r) == value) continue;
            std::string typed = value;
            if (r.kind == mk::Ctl::Text) {
                // A text without an opening quote is taken literally, backslashes included;
                // escapes count only inside quotes.
                const std::optional<std::string> t = value.empty() || value[0] != '"' ? std::optional(value) : Unquote(value);
                if (!t) {
                    refuse(name + ": " + Msg("незакрытые кавычки", "unclosed quotes"));
                    continue;
                }
                typed = *t;
            }
            if (std::string e = mk::ApplyShownText(m, r, typed, En()); !e.empty()) {
                refuse(name + ": " + e);
                continue;
            }
            // Only noted here; the image is written after the last line has passed. The set keeps
            // a block with several changed fields from being stored more than once.
            blocks.insert(f->block);
            continue;
        }
        // Without a '[' find returns npos, and substr then keeps the whole name.
        const std::string base = name.substr(0, name.find('['));
        const mk::FieldDef* f = mk::FindField(base);
        // A control found at this point is one that Converts turned away, so its message asks for
        // the field name instead of calling the name unknown.
        if (!f || mk::FindControl(name)) {
            refuse(mk::FindControl(name)
                       ? name + ": " + Msg("задаётся только на своей странице; назовите поле", "is set on its page only; name the field")
                       : Msg("нет настройки '", "no setting named '") + name + "'");
            continue;
        }
        if (f->enc == mk::Enc::Text && !value.empty() && value[0] == '"') {
            const std::optional<std::string> t = Unquote(value);
            if (!t) {
                refuse(name + ": " + Msg("незакрытые кавычки", "unclosed quotes"));
                continue;
            }
            // Only a line for the whole field can be compared this way; one for a single element
            // goes on to ParseAssignment.
            if (InFile(before, *f) && name == base && *t == before.GetText(base)) continue;
            // ParseAssignment gets the decoded text, without quotes and escapes.
            value = *t;
        } else if (InFile(before, *f) && name == base && value == FormatValue(before.Record(f->block), *f)) {
            continue;
        }
        try {
            // Puts the line into the form mkctl set takes, so the same checks apply. A Refusal
            // ends this line only; the later ones are still read, and one run reports all
            // refusals.
            const Change c = ParseAssignment(m, name + "=" + value);
            ApplyAssignment(m, c);
            blocks.insert(f->block);
        } catch (const Refusal& r) {
            refuse(r.message);
        }
    }
    // Compared after the loop, since a model line may stand anywhere in the text. The message goes
    // in front of the refusals of single lines.
    if (std::string other = mk::OtherModel(fileModel, textModel); !other.empty()) errors.insert(errors.begin(), other);
    // StoreBlock carries the records over into the image. After a refusal it is not called, so the
    // image stays as it was while the records may already hold new values.
    if (errors.empty())
        for (int b : blocks) m.StoreBlock(b);
    return errors;
}

} // namespace mkctl
