// SPDX-License-Identifier: Apache-2.0
// The page's JSON answers: values, objects and arrays built into a string,
// with the commas between them; strings as the records write them.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "tfo/tfo.h"

class JsonWriter {
 public:
  explicit JsonWriter(std::string* out) : out_(out) {}
  // In an object, before each value.
  JsonWriter& key(std::string_view name) {
    separate();
    tfo::appendJsonString(out_, name);
    out_->push_back(':');
    first_ = true;  // the value follows without a comma
    return *this;
  }
  JsonWriter& string(std::string_view text) {
    separate();
    tfo::appendJsonString(out_, text);
    return *this;
  }
  JsonWriter& number(long value) {
    separate();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_->append(digits, end);
    return *this;
  }
  JsonWriter& boolean(bool value) { return literal(value ? "true" : "false"); }
  JsonWriter& null() { return literal("null"); }
  JsonWriter& beginObject() { return open('{'); }
  JsonWriter& endObject() { return close('}'); }
  JsonWriter& beginArray() { return open('['); }
  JsonWriter& endArray() { return close(']'); }

 private:
  void separate() {
    if (!first_) out_->push_back(',');
    first_ = false;
  }
  JsonWriter& literal(std::string_view text) {
    separate();
    out_->append(text);
    return *this;
  }
  JsonWriter& open(char bracket) {
    separate();
    out_->push_back(bracket);
    first_ = true;
    return *this;
  }
  JsonWriter& close(char bracket) {
    out_->push_back(bracket);
    first_ = false;
    return *this;
  }
  std::string* out_;
  bool first_ = true;  // no value yet in the object or array just begun
};
