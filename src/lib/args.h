// Reading a command's arguments from its argument object, by camelCase key.
//
// Every failure becomes one text:
//   invalid args `key` for command `name`: <reason>
// A required member that is missing gives the reason
//   command <name> missing required key <key>
// and a member of the wrong JSON type gives the reader's description of the
// mismatch. An optional parameter (std::optional) treats null as absent.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lib/command.h"

namespace tavro {

struct ArgError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A mismatch between a member and the parameter's type; `read_arg` adds the
// key and command name around it.
struct ArgMismatch : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string describe_json_value(const json& value);
std::string arg_error_text(std::string_view key, std::string_view command,
                           std::string_view reason);

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

template <typename T>
struct is_vector : std::false_type {};
template <typename T>
struct is_vector<std::vector<T>> : std::true_type {};

template <typename T>
constexpr const char* expected_name() {
  if constexpr (std::is_same_v<T, bool>) return "a boolean";
  else if constexpr (std::is_same_v<T, std::string>) return "a string";
  else if constexpr (std::is_same_v<T, uint16_t>) return "u16";
  else if constexpr (std::is_same_v<T, uint32_t>) return "u32";
  else if constexpr (std::is_same_v<T, uint64_t>) return "u64";
  else if constexpr (std::is_same_v<T, int32_t>) return "i32";
  else if constexpr (std::is_same_v<T, int64_t>) return "i64";
  else if constexpr (std::is_floating_point_v<T>) return "f64";
  else if constexpr (is_vector<T>::value) return "a sequence";
  else return "a value";
}

template <typename T>
[[noreturn]] void mismatch(const json& value) {
  throw ArgMismatch("invalid type: " + describe_json_value(value) +
                    ", expected " + expected_name<T>());
}

// Converts one present, non-null member (or an element of an array) to T.
template <typename T>
T convert_member(const json& value) {
  if constexpr (std::is_same_v<T, json>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) mismatch<T>(value);
    return value.get<bool>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) mismatch<T>(value);
    return value.get<std::string>();
  } else if constexpr (std::is_integral_v<T>) {
    if (value.is_number_unsigned()) {
      uint64_t n = value.get<uint64_t>();
      if (n > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        throw ArgMismatch("invalid value: integer `" + std::to_string(n) +
                          "`, expected " + expected_name<T>());
      return static_cast<T>(n);
    }
    if (value.is_number_integer()) {
      int64_t n = value.get<int64_t>();
      if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          (n > 0 && static_cast<uint64_t>(n) >
                        static_cast<uint64_t>(std::numeric_limits<T>::max())))
        throw ArgMismatch("invalid value: integer `" + std::to_string(n) +
                          "`, expected " + expected_name<T>());
      return static_cast<T>(n);
    }
    mismatch<T>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) mismatch<T>(value);
    return value.get<T>();
  } else if constexpr (is_vector<T>::value) {
    if (!value.is_array()) mismatch<T>(value);
    T out;
    out.reserve(value.size());
    for (const auto& element : value)
      out.push_back(convert_member<typename T::value_type>(element));
    return out;
  } else {
    // Records: the type's own from_json decides what it accepts.
    try {
      return value.get<T>();
    } catch (const json::exception& e) {
      throw ArgMismatch(e.what());
    }
  }
}

// Reads the member `key` of the call's arguments as T. A std::optional<U>
// parameter is absent when the member is missing or null.
template <typename T>
T read_arg(const Call& call, std::string_view key) {
  const json* member = nullptr;
  if (call.args.is_object()) {
    auto it = call.args.find(key);
    if (it != call.args.end()) member = &*it;
  }
  try {
    if constexpr (is_optional<T>::value) {
      if (member == nullptr || member->is_null()) return std::nullopt;
      return convert_member<typename T::value_type>(*member);
    } else {
      if (member == nullptr)
        throw ArgMismatch("command " + call.name + " missing required key " +
                          std::string(key));
      return convert_member<T>(*member);
    }
  } catch (const ArgMismatch& m) {
    throw ArgError(arg_error_text(key, call.name, m.what()));
  }
}

}  // namespace tavro
