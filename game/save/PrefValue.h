#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

// A boxed store value: nothing, a string, a 32-bit integer, a 32-bit float or a bool.
// Only those five construct one: a double, a long or a char must be converted by the caller,
// so PrefValue(2.9) does not silently pick a type.
class PrefValue final {
public:
    PrefValue() = default;
    PrefValue(std::string value) : held(std::move(value)) {}
    PrefValue(const char* value) : held(std::string(value ? value : "")) {}
    PrefValue(int32_t value) : held(value) {}
    PrefValue(float value) : held(value) {}
    PrefValue(bool value) : held(value) {}
    template <typename T>
    PrefValue(T) = delete;

    bool IsNone() const { return std::holds_alternative<std::monostate>(held); }
    bool IsString() const { return std::holds_alternative<std::string>(held); }
    bool IsInt() const { return std::holds_alternative<int32_t>(held); }
    bool IsFloat() const { return std::holds_alternative<float>(held); }
    bool IsBool() const { return std::holds_alternative<bool>(held); }

    // The held value, or the type's zero when another type is held.
    std::string AsString() const { return IsString() ? std::get<std::string>(held) : std::string(); }
    int32_t AsInt() const { return IsInt() ? std::get<int32_t>(held) : 0; }
    float AsFloat() const { return IsFloat() ? std::get<float>(held) : 0.0f; }
    bool AsBool() const { return IsBool() && std::get<bool>(held); }

    bool operator==(const PrefValue&) const = default;

private:
    std::variant<std::monostate, std::string, int32_t, float, bool> held;
};
