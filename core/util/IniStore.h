#pragma once
// Access to the application settings file by section and key. The platform layer implements it
// over the real file; tests use an in-memory store.
#include <map>
#include <string>
#include <utility>

namespace mk {

class IniStore {
public:
    virtual ~IniStore() = default;
    virtual std::string ReadString(const std::string& section, const std::string& key, const std::string& def) = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& section, const std::string& key) = 0;

    int ReadInteger(const std::string& section, const std::string& key, int def);
    bool ReadBool(const std::string& section, const std::string& key, bool def);  // "0" false, other numbers true
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);   // written 1/0
};

class MemoryIniStore : public IniStore {
public:
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::string ReadString(const std::string& s, const std::string& k, const std::string& def) override;
    void WriteString(const std::string& s, const std::string& k, const std::string& v) override;
    bool HasKey(const std::string& s, const std::string& k) override;
};

} // namespace mk
