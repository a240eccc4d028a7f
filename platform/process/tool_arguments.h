#pragma once
// The command line of every command-line tool, read by one rule: "--help" and "-h" ask for the
// usage (written on standard output, status 0); any other argument that starts with "-" is an
// option and must be one of the tool's (else the usage goes to standard error, status 2); "--"
// ends the options, so a file named "-x" is taken as a path only after it and an option mistyped
// is never a file written. An option that takes a value takes the next argument whatever it
// starts with. An empty argument, operand or value, is refused: it names no file and no number,
// and taken as "not given" it would make a tool write where the user never said.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::platform {

struct ToolOption
{
    std::string_view name; // "--full", "-s"
    bool takesValue = false;
};

class ToolArguments
{
public:
    // `usage` is the tool's usage text ("usage: NAME ...", ending with a line break).
    ToolArguments(int argc, const char *const *argv, std::string_view usage,
                  std::initializer_list<ToolOption> options = {});

    // The status the tool ends with at once, its usage written; none when it goes on.
    std::optional<int> exitStatus() const { return m_exit; }
    // The arguments that are no options, in order.
    const std::vector<std::string> &operands() const { return m_operands; }
    // The options given, in order, each with its value (empty for one that takes none).
    const std::vector<std::pair<std::string, std::string>> &options() const { return m_options; }
    bool has(std::string_view option) const;

    // For a command line the tool refuses after reading it (operands missing or too many, a
    // value it cannot take): `message` (when given) after the tool's name, then the usage, on
    // standard error. Returns the status 2.
    int refuse(std::string_view message = {}) const;

private:
    std::string m_tool;
    std::string m_usage;
    std::vector<std::string> m_operands;
    std::vector<std::pair<std::string, std::string>> m_options;
    std::optional<int> m_exit;
};

// The whole number `text` holds, from `low` to `high` (blanks around it allowed); none for
// anything else ("abc", "2x", "1e3", a number out of the range).
std::optional<int> wholeArgument(std::string_view text, int low, int high);

} // namespace kx::platform
