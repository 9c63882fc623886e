#pragma once
// Base of the link's class chain: the section of the application settings file in which the
// link keeps its settings, and the two operations that load and save them.
#include <string>

namespace mk {

class IniStore;

class TZQBaseDevice {
public:
    virtual ~TZQBaseDevice() = default;

    std::string SectionName;

    // Do nothing here; the serial endpoint overrides both.
    virtual void LoadPortSettings(IniStore& settings);
    virtual void SavePortSettings(IniStore& settings);
};

} // namespace mk
