#pragma once
#include <cstdint>
#include <string>

namespace engine {

// The key-value preference store: one SQLite database, "prefs.db" in the data folder, one row
// per key with its type. Every write is committed on its own, so nothing waits for a Save.
// Reading a key as another type than it was written with gives the default.
// Opened on first use in the data folder current at that moment; a damaged database is moved
// aside to "prefs.db.broken" and a fresh one started.
class PlayerPrefs final {
public:
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    static void Save() {}           // writes are durable already; here for callers that ask anyway
    static void Close();            // the next use opens the database of the data folder current then
    static std::string FilePath();  // the open database, or the one the next use opens
};

}  // namespace engine
