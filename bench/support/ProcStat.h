// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace vellmora::bench {

// A process's user and system time, in clock ticks, from the /proc/PID/stat file at `path`
// (fields 14 and 15, counted after the command name, which may hold spaces and parentheses).
// Nothing when the file cannot be read.
inline std::optional<double> StatCpuTicks(const std::string& path) {
  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');
  if (name == std::string::npos || name + 2 > text.size()) {
    return std::nullopt;
  }
  std::istringstream fields(text.substr(name + 2));
  std::string field;
  double ticks = 0;
  int index = 3;
  for (; index <= 15 && fields >> field; ++index) {
    if (index >= 14) {
      ticks += std::strtod(field.c_str(), nullptr);
    }
  }
  if (index <= 15) {
    return std::nullopt;  // the line ended before the two fields
  }
  return ticks;
}

}  // namespace vellmora::bench
