#include "fsx/entry_args.h"

#include "lib/args.h"

namespace tavro {

namespace {

class RecordReader {
 public:
  RecordReader(const json& value, const char* record_name) : value_(value) {
    if (!value.is_object() && !value.is_array())
      throw ArgMismatch("invalid type: " + describe_json_value(value) + ", expected struct " +
                        record_name);
  }

  std::string text(const char* key) {
    const json* field = next(key);
    if (field == nullptr) throw ArgMismatch(std::string("missing field `") + key + "`");
    return as_text(*field);
  }

  std::optional<std::string> optional_text(const char* key) {
    const json* field = next(key);
    if (field == nullptr || field->is_null()) return std::nullopt;
    return as_text(*field);
  }

 private:
  const json* next(const char* key) {
    size_t index = index_++;
    if (value_.is_array()) return index < value_.size() ? &value_[index] : nullptr;
    auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
  }

  static std::string as_text(const json& field) {
    if (!field.is_string())
      throw ArgMismatch("invalid type: " + describe_json_value(field) + ", expected a string");
    return field.get<std::string>();
  }

  const json& value_;
  size_t index_ = 0;
};

}  // namespace

void from_json(const json& value, CreateArgs& args) {
  RecordReader record(value, "CreateArgs");
  args.dir = record.text("dir");
  args.type = record.optional_text("type");
  args.name = record.text("name");
  args.content = record.optional_text("content");
}

void from_json(const json& value, FileOpArgs& args) {
  RecordReader record(value, "FileOpArgs");
  args.action = record.text("action");
  args.path = record.text("path");
  args.name = record.optional_text("name");
  args.dir = record.optional_text("dir");
}

}  // namespace tavro
