#pragma once
// Settings as text: one "Name = value" line per setting, controls by their names in the
// editor's shown units, the fields no control shows by their field names and stored values.
// What SettingsText prints, ApplySettingsText reads back (also a part of it, a unified diff of
// two such texts, or mkctl diff output).
#include "model/MK.h"

#include <string>
#include <string_view>
#include <vector>

namespace mkctl {

// The settings of m as text, captions and headings as comments, in the current language. It
// opens with the model the settings are for ("DeviceCode = 0x0101", "FirmwareVariant = 0").
std::string SettingsText(const mk::TMK& m);

// Sets every value the text names. Lines whose value reads as it does in m change nothing.
// The model lines set nothing: a text of another model than m's is refused as a whole (its
// protocol index and the values bound to the catalog mean other things on m's model).
// Returns the refused lines ("line N: ..."); on any refusal m may be partly changed and must
// not be saved.
std::vector<std::string> ApplySettingsText(mk::TMK& m, std::string_view text);

} // namespace mkctl
