// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimCommandLine.h"

#include <algorithm>
#include <charconv>

namespace vellmora::sim {

namespace {

struct OptionLine {
  std::string names;  // "-h, --help", "--seed <n>"
  std::string description;
};

std::vector<OptionLine> OptionLines(const ProgramOptions& program) {
  std::vector<OptionLine> lines{
      {"-h, --help", "Displays help on commandline options."},
      {"--help-all", "Displays help on commandline options (the same as --help)."},
      {"-v, --version", "Displays version information."},
      {"--version-text <text>",
       "Version text the game shows instead of " + std::string(kGameVersionText) + "."},
      {"--battle", "Start in battle mode."},
      {"--headless", "No window: only the game's memory and clock, without a display."},
  };
  for (const HostOption& option : program.host_options) {
    lines.push_back({"--" + option.name, option.description});
  }
  lines.push_back({"--seed <n>", "Seed of the game's randomness."});
  for (const SimSwitch& option : program.switches) {
    lines.push_back({"--" + option.name, option.description});
  }
  return lines;
}

CommandLineResult Refused(const ProgramOptions& program, const std::string& why) {
  CommandLineResult result;
  result.exit_code = kExitBadOptions;
  result.error = program.name + ": " + why + "\n";
  return result;
}

bool Offers(const std::vector<HostOption>& options, const std::string& name) {
  return std::any_of(options.begin(), options.end(),
                     [&](const HostOption& option) { return option.name == name; });
}

bool Offers(const std::vector<SimSwitch>& options, const std::string& name) {
  return std::any_of(options.begin(), options.end(),
                     [&](const SimSwitch& option) { return option.name == name; });
}

std::optional<std::uint64_t> WholeNumber(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string HelpText(const ProgramOptions& program) {
  const std::vector<OptionLine> lines = OptionLines(program);
  std::size_t width = 0;
  for (const OptionLine& line : lines) {
    width = std::max(width, line.names.size());
  }
  std::string text =
      "Usage: " + program.name + " [options]\n" + program.description + "\n\nOptions:\n";
  // Descriptions wrap between words to keep within 79 columns, each under its column.
  constexpr std::size_t kLineWidth = 79;
  const std::string indent(width + 4, ' ');
  for (const OptionLine& line : lines) {
    std::string row = "  " + line.names + std::string(width + 2 - line.names.size(), ' ');
    std::size_t rowLength = row.size();
    bool first = true;
    for (std::size_t at = 0; at < line.description.size();) {
      const std::size_t end = std::min(line.description.find(' ', at), line.description.size());
      const std::string word = line.description.substr(at, end - at);
      if (!first && rowLength + 1 + word.size() > kLineWidth) {
        row += "\n" + indent;
        rowLength = indent.size();
      } else if (!first) {
        row += ' ';
        ++rowLength;
      }
      row += word;
      rowLength += word.size();
      first = false;
      at = end + 1;
    }
    text += row + "\n";
  }
  return text;
}

CommandLineResult ParseCommandLine(const ProgramOptions& program,
                                   const std::vector<std::string>& arguments,
                                   std::uint64_t fresh_seed) {
  SimOptions options;
  bool help = false;
  bool version = false;
  std::optional<std::string> seed;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      positional.insert(positional.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        arguments.end());
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') {
      positional.push_back(argument);
      continue;
    }
    // "--name", "--name=value", and the short -h and -v.
    const bool isLong = argument.starts_with("--");
    const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
    std::string name = argument.substr(
        isLong ? 2 : 1, equals == std::string::npos ? std::string::npos : equals - 2);
    std::optional<std::string> attached;
    if (equals != std::string::npos) {
      attached = argument.substr(equals + 1);
    }
    if (!isLong) {
      name = name == "h" ? "help" : name == "v" ? "version" : "-" + name;
    }
    const bool takesValue = name == "version-text" || name == "seed";
    const bool known = takesValue || name == "help" || name == "help-all" || name == "version" ||
                       name == "battle" || name == "headless" ||
                       Offers(program.host_options, name) || Offers(program.switches, name);
    if (!known) {
      return Refused(program, "Unknown option '" + (isLong ? name : argument.substr(1)) + "'.");
    }
    if (!takesValue && attached) {
      return Refused(program, "Unexpected value after '--" + name + "'.");
    }
    std::string value;
    if (takesValue) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return Refused(program, "Missing value after '--" + name + "'.");
      }
    }
    if (name == "help" || name == "help-all") {
      help = true;
    } else if (name == "version") {
      version = true;
    } else if (name == "version-text") {
      options.world.version_text = value;
    } else if (name == "seed") {
      seed = value;
    } else if (name == "battle") {
      options.world.start_in_battle = true;
    } else if (name == "headless") {
      options.headless = true;
    } else if (Offers(program.host_options, name)) {
      options.host_options.insert(name);
    } else {
      options.world.switches.insert(name);
    }
  }
  if (help) {
    CommandLineResult result;
    result.output = HelpText(program);
    return result;
  }
  if (version) {
    CommandLineResult result;
    result.output = program.name + " " + program.version + "\n";
    return result;
  }
  if (!positional.empty()) {
    return Refused(program, "unexpected argument '" + positional.front() + "'");
  }
  options.world.seed = fresh_seed;
  if (seed) {
    const std::optional<std::uint64_t> number = WholeNumber(*seed);
    if (!number) {
      return Refused(program, "--seed needs a whole number, not " + *seed);
    }
    options.world.seed = *number;
  }
  CommandLineResult result;
  result.options = std::move(options);
  return result;
}

}  // namespace vellmora::sim
