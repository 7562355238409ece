#include "platform/fake/FakeRegistry.h"

#include <algorithm>

namespace vellmora {

std::string FakeRegistry::Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

bool FakeRegistry::HiveInUse(int32_t) {
  return inUse_;
}

std::string FakeRegistry::GamePath(int32_t, const std::string& localFolder) {
  std::string path = "Z:" + localFolder;
  std::replace(path.begin(), path.end(), '/', '\\');
  while (path.size() > 2 && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

bool FakeRegistry::DeleteValue(int32_t, const std::string& keyPath, const std::string& valueName) {
  if (inUse_) {
    return false;
  }
  const auto key = keys_.find(Lower(keyPath));
  if (key == keys_.end() || key->second.values.erase(Lower(valueName)) == 0) {
    return false;
  }
  ++changes_;
  return true;
}

bool FakeRegistry::DeleteKey(int32_t, const std::string& keyPath) {
  const std::string path = Lower(keyPath);
  const auto key = keys_.find(path);
  if (inUse_ || key == keys_.end()) {
    return false;
  }
  for (const auto& [other, unused] : keys_) {
    if (other.size() > path.size() && other.starts_with(path + "\\")) {
      return false;
    }
  }
  keys_.erase(key);
  ++changes_;
  return true;
}

bool FakeRegistry::Set(const std::string& keyPath, const std::string& valueName, Value value) {
  if (inUse_) {
    return false;
  }
  keys_[Lower(keyPath)].values[Lower(valueName)] = std::move(value);
  ++changes_;
  return true;
}

bool FakeRegistry::SetString(int32_t, const std::string& keyPath, const std::string& valueName,
                             const std::string& value) {
  return Set(keyPath, valueName, value);
}

bool FakeRegistry::SetDword(int32_t, const std::string& keyPath, const std::string& valueName,
                            uint32_t value) {
  return Set(keyPath, valueName, value);
}

void FakeRegistry::AddKey(const std::string& keyPath) {
  keys_[Lower(keyPath)];
}

bool FakeRegistry::HasKey(const std::string& keyPath) const {
  return keys_.contains(Lower(keyPath));
}

std::optional<FakeRegistry::Value> FakeRegistry::Get(const std::string& keyPath,
                                                     const std::string& valueName) const {
  const auto key = keys_.find(Lower(keyPath));
  if (key == keys_.end()) {
    return std::nullopt;
  }
  const auto value = key->second.values.find(Lower(valueName));
  return value == key->second.values.end() ? std::nullopt : std::optional(value->second);
}

}  // namespace vellmora
