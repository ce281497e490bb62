#pragma once
// A key-value store of the player's settings, kept as one JSON object in a file
// ("preferences.json" in the data folder) that a player or tester may edit by hand.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantora {

class PlayerPrefsStore {
  public:
    // Reads `path` if it exists. A damaged file is reported, kept aside as "<name>.damaged"
    // and replaced by an empty store; entries of unusable types are reported and skipped.
    explicit PlayerPrefsStore(std::filesystem::path path);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    // The entry as an integer; none when it is missing or holds another type.
    std::optional<int> FindInt(std::string_view key) const;
    // An integer entry reads as its float value.
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the store to its file atomically. False (and a warning) when it cannot.
    bool Save();

    const std::filesystem::path& Path() const { return path_; }

    // The process-wide store in App::DataDir(), opened on first use.
    static PlayerPrefsStore& Shared();
    // Forgets the process-wide store so the next Shared() reopens it (tests, a new data folder).
    static void ResetShared();

  private:
    using Value = std::variant<int, float, std::string>;
    void Read();

    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace vantora
