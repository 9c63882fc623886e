#pragma once
// A control as it stands for one model: the table row with the caption, items, range, step,
// factor and visibility that the model's capabilities, its selected protocol and the current
// settings give it. The editor builds and relabels its controls from resolved rows, and every
// list of changes names a setting by the same resolved row, so that both say the same.
#include "catalog/Capabilities.h"
#include "model/ControlTable.h"
#include "model/ModelItems.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace mk {

// The model's lists (capabilities, protocol list, selected protocol) and its current settings.
struct ControlContext : ModelLists {
    // A setting's current value (element 0); 0 when not given.
    std::function<int64_t(std::string_view field)> value;
    // A display parameter's caption in the catalog's language ("" for none or not given).
    std::function<std::string(int id)> parameterName;

    int ProtocolNumber() const;  // -1 without a protocol
    bool ListHas(int number) const;
    int64_t Value(std::string_view field) const { return value ? value(field) : 0; }
};

// Why a control is not shown: the model (its capabilities, protocol list, selected protocol and
// layouts) has no place for it, or only the current settings hide it, so that other settings
// the model's editor offers would bring it back. Where both hold, the model's reason is given.
enum class HiddenBy { Nothing, Model, Settings };

struct ResolvedControl {
    ControlRow row;      // the row as the model shows it
    bool shown = true;   // the control is shown (and writes) for the model
    HiddenBy hiddenBy = HiddenBy::Nothing;  // Nothing exactly when shown
    std::vector<int> unavailable;  // items shown but not to be chosen now (from 0)
};

// The row of a control for the model. Rows without model rules come back as they are.
ResolvedControl ResolveControl(const ControlRow& r, const ControlContext& c);

// The first shown row among those showing a field's element (or bit), resolved; for a field no
// row shows for this model, the first row resolved with `shown` false. nullopt when no row
// shows the field at all.
std::optional<ResolvedControl> ResolveControlOfField(std::string_view field, int element, int bit,
                                                     const ControlContext& c);

// The reaction groups of the alarm table: one byte per slot of AlarmParams, bits 0..2 the
// reaction to the first occurrence, bits 3..5 to the following ones; a single group stores its
// reaction in both halves.
enum class AlarmPage { Voice, Trim, Cutter };
struct AlarmGroup {
    AlarmPage page;
    int slot;
    const char* first;  // control of the first reaction
    const char* next;   // control of the following ones (nullptr: a single group)
    BiText caption;
};
const std::vector<AlarmGroup>& AlarmGroups();
const AlarmGroup* FindAlarmGroup(std::string_view control);  // by either control
// The group's caption and whether it is shown and written for the model.
struct ResolvedAlarm {
    BiText caption;
    bool shown = true;
    HiddenBy hiddenBy = HiddenBy::Nothing;
};
ResolvedAlarm ResolveAlarm(const AlarmGroup& g, const ControlContext& c);

// Title of a group of display boxes for the model: the x7 boxes are the x3 boxes on a model
// with x3 screens.
BiText DisplayMaskTitle(const DisplayMask& m, const CapSet& caps);

// A cell of a layout field as the model's editor shows it: its page, screen and place there.
// The x1 and x3 screens keep their entries in the x7 field, the first places of each screen;
// a cell that no page of the model shows is placed on the model's page, `shown` false.
struct LayoutCell {
    std::string_view page;
    int screen = 0;  // from 0
    int place = 0;   // from 0
    bool shown = true;
};
LayoutCell ResolveLayoutCell(const LayoutField& l, int element, const CapSet& caps);
// "Дисплей 2: крупно" / "Display 2: large".
std::string LayoutCellCaption(const LayoutField& l, const LayoutCell& cell, bool english);
// Whether the model's editor has a layout page (the x7, x3 and x1 pages exclude each other).
bool LayoutPageShown(std::string_view page, const CapSet& caps);

} // namespace mk
