#pragma once
// The one interface-language flag and bilingual texts kept as (Russian, English) pairs.
#include <string>
#include <string_view>

namespace mk {

// false: Russian, true: English. Switched by the main window, read by every window and catalog.
extern bool EnglishVersion;

struct BiText {
    std::string_view ru;
    std::string_view en;
    std::string_view get(bool english) const { return english || ru.empty() ? (en.empty() ? ru : en) : ru; }
    std::string str() const { return std::string(get(EnglishVersion)); }
};

// The text of the current language.
inline std::string Tr(std::string_view ru, std::string_view en) {
    return std::string(EnglishVersion ? en : ru);
}

} // namespace mk
