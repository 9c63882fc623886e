#include "util/IniStore.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace mk {

int IniStore::ReadInteger(const std::string& section, const std::string& key, int def) {
    std::string s = ReadString(section, key, "");
    if (s.empty()) return def;
    char* end = nullptr;
    // Decimal only: "010" is ten, as a person writing the file means it.
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (!end || *end != '\0') return def;
    // A number too large for an int is taken as the largest one, not cut to its low bits.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

bool IniStore::ReadBool(const std::string& section, const std::string& key, bool def) {
    std::string s = ReadString(section, key, "");
    if (s.empty()) return def;
    if (s == "true" || s == "True") return true;
    if (s == "false" || s == "False") return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    return (end && *end == '\0') ? v != 0 : def;
}

void IniStore::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniStore::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string MemoryIniStore::ReadString(const std::string& s, const std::string& k, const std::string& def) {
    auto it = values.find({s, k});
    return it == values.end() ? def : it->second;
}

void MemoryIniStore::WriteString(const std::string& s, const std::string& k, const std::string& v) {
    values[{s, k}] = v;
}

bool MemoryIniStore::HasKey(const std::string& s, const std::string& k) { return values.count({s, k}) != 0; }

} // namespace mk
