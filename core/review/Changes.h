#pragma once
// What differs between two settings images, setting by setting and in the words of the editor:
// the review before a write, the compare view and mkctl all list the same rows.
#include "model/ControlResolve.h"
#include "model/FieldTable.h"
#include "review/Take.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mk {

// The part of a field that one control edits: an element, or some bits of it.
struct SettingPart {
    int element = 0;        // -1: the whole field (a text, a byte array, an array shown at once)
    uint64_t bits = 0;      // 0: the whole element; otherwise only these bits of it
    std::string page;       // caption of the editor page, in the current language
    int pageOrder = 0;      // pages are listed in this order
    int order = 0;          // position of the control on its page
    std::string caption;    // the caption as the control shows it
    const void* control = nullptr;  // the texts' own reference to the control
    int span = 1;           // elements from `element` on that the control shows as one value
};

// Where a setting is shown and how its value reads there. The editor's control tables answer;
// a field that no control shows is listed by its name with its stored value.
class SettingTexts {
public:
    virtual ~SettingTexts() = default;
    // The parts of the field that controls show; empty when no control shows it.
    virtual std::vector<SettingPart> Parts(const FieldDef& f) const = 0;
    // A part's value as its control shows it, taken from the record of the field's block.
    virtual std::string Value(const FieldDef& f, const SettingPart& p, std::span<const uint8_t> record) const = 0;
};

// Field names and stored values only.
class FieldNameTexts : public SettingTexts {
public:
    std::vector<SettingPart> Parts(const FieldDef&) const override { return {}; }
    std::string Value(const FieldDef& f, const SettingPart& p, std::span<const uint8_t> record) const override;
};

// The editor's control tables: page and list caption of every control, its value as the
// control shows it (item texts, units, conversions), in the current language.
class ControlTableTexts : public SettingTexts {
public:
    std::vector<SettingPart> Parts(const FieldDef& f) const override;
    std::string Value(const FieldDef& f, const SettingPart& p, std::span<const uint8_t> record) const override;
};
const SettingTexts& EditorTexts();  // one ControlTableTexts

// The control tables and the catalogs of one model (its protocols, display parameters and menu
// items, built for the model code and the firmware variant of the image to be written, as the
// editor builds them): protocols and their options by name, layout cells by the parameter,
// hot-menu entries by the menu item, colours by their components, as the editor shows them.
// Settings the editor does not show for this model are marked so.
class ModelTexts : public ControlTableTexts {
public:
    ModelTexts(uint16_t deviceCode, const std::vector<uint8_t>& image);
    ~ModelTexts() override;
    std::vector<SettingPart> Parts(const FieldDef& f) const override;
    std::string Value(const FieldDef& f, const SettingPart& p, std::span<const uint8_t> record) const override;
    // A control as this model shows it, with the items the editor builds for the model; its
    // rules read the settings from `value` (the image's own when not given).
    ResolvedControl Resolve(const ControlRow& r, std::function<int64_t(std::string_view)> value = {}) const;

private:
    struct Catalog;
    std::unique_ptr<Catalog> c_;
};

// The review's own texts.
std::string ReviewTitle();       // "Changes to be written to the MK"
std::string NothingDiffers();    // said when no setting differs

enum class ChangeKind {
    Setting,     // a setting whose value changes
    Tidied,      // changed only as the editor's opening puts it right (Tidying.h), not by the user
    Journal,     // a journal or a group of totals, cleared or replaced as a whole
    NotWritten,  // held by one image only: the other keeps no block (or too short a block) for it
};

struct ChangeRow {
    ChangeKind kind = ChangeKind::Setting;
    std::string page;     // page caption (journals and unshown fields have headings of their own)
    std::string caption;  // control caption, journal name, or the field name
    std::string field;    // "VelocityLimit", "InfoPanel[2]", "OptionBits bit 5"
    std::string before;   // value in the old image ("" where it keeps none)
    std::string after;    // value in the new image ("cleared" for a cleared journal, "" where it keeps none)
    // NotWritten: why the new image does not hold it, as its disabled control says ("this file
    // holds no block 14", or its block is too short); "" when it is the old side that lacks it.
    std::string reason;
    int pageOrder = 0;    // for the grouping
    std::vector<TakePart> parts;  // what the row stands for (empty for NotWritten rows)
    std::string own;      // why it is the unit's own data (OwnDataReason), "" for other rows
};

// Rows grouped by page in page order (controls in their order on the page), then what the
// editor tidied, then the journals, then what is not written. Values the MK writes itself and carried bytes are never listed.
// `before` is what the MK holds now (or the first of two compared images), `after` what will
// be written; each is read through its own directory.
// Whose words a journal row speaks. A write goes from `before` to `after`: the row says what
// becomes of the MK's journal ("cleared", "replaced", `before` left empty). A comparison has no
// direction: each side says what it holds ("empty", "3 records", the totals' time, distance and
// fuel; "(not the same)" where that reads alike on both sides).
enum class Wording { Write, Comparison };

std::vector<ChangeRow> ListChanges(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                   const SettingTexts& texts, Wording wording = Wording::Write);

// Heading of a row's group: the page caption, or the tidied, the journals' and the not-written
// heading.
std::string GroupHeading(const ChangeRow& row);

// The rows as text, one heading line per group and one indented line per row:
// "  Caption (Field): before -> after"; "  Trip log: cleared". Empty for no rows.
std::string ChangesText(const std::vector<ChangeRow>& rows);

// A stored element as plain text: decimal integer, or the shortest text of a float32.
std::string StoredElementText(std::span<const uint8_t> record, const FieldDef& f, int index);

} // namespace mk
