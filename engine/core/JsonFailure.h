#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Replays a failed parse to learn where it stopped: every event is accepted, the error is kept.
// `overflow` tells a number too big for its type (the text is well formed) from real damage.
template <class Json>
class JsonFailureLocator final : public Json::json_sax_t {
    using Sax = typename Json::json_sax_t;

public:
    size_t position = 0;
    std::string message;
    bool overflow = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(typename Sax::number_integer_t) override { return true; }
    bool number_unsigned(typename Sax::number_unsigned_t) override { return true; }
    bool number_float(typename Sax::number_float_t, const typename Sax::string_t&) override { return true; }
    bool string(typename Sax::string_t&) override { return true; }
    bool binary(typename Sax::binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(typename Sax::string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& ex) override {
        position = at;
        message = ex.what();
        overflow = ex.id == 406;
        return false;
    }
};

}  // namespace engine
