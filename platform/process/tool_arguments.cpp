/*
 * Sorts a command line into operands and options in one pass, and turns a bad line or a call for
 * help into an exit status. The constructor stops at the first argument that settles the status,
 * so what was gathered before it stays and later arguments are never looked at. Callers therefore
 * check the status before using the rest.
 */
#include "platform/process/tool_arguments.h"

#include "platform/text/number_text.h"

#include <algorithm>
#include <cstdio>

namespace kx::platform {

namespace {

constexpr int UsageStatus = 2;

std::string toolName(int argc, const char *const *argv)
{
    const std::string path = argc > 0 && argv[0] ? argv[0] : "";
    // "/usr/bin/tool" has its last slash at 8, so the name starts at 9: "tool".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

ToolArguments::ToolArguments(int argc, const char *const *argv, std::string_view usage,
                             std::initializer_list<ToolOption> options)
    : m_tool(toolName(argc, argv)), m_usage(usage)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Tested before a[0] is read, which an empty view does not have.
        if (a.empty()) {
            m_exit = refuse("an empty argument names nothing");
            return;
        }
        if (optionsEnded || a[0] != '-') {
            m_operands.emplace_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::fputs(m_usage.c_str(), stdout);
            // Flushed here so that a failed write, such as to a full disk, shows in the status.
            m_exit = std::fflush(stdout) == 0 ? 0 : 1;
            return;
        }
        // The whole argument must match, so "-s5" does not pass for "-s".
        const auto known = std::find_if(options.begin(), options.end(),
                                        [&](const ToolOption &o) { return o.name == a; });
        if (known == options.end()) {
            m_exit = refuse("unknown option " + std::string(a));
            return;
        }
        if (!known->takesValue) {
            m_options.emplace_back(a, std::string());
        } else if (i + 1 < argc && *argv[i + 1] != '\0') {
            // Steps over the value, so "-5" after "-s" is not read as an option.
            m_options.emplace_back(a, argv[++i]);
        } else {
            m_exit = refuse(std::string(a) + " needs a value");
            return;
        }
    }
}

bool ToolArguments::has(std::string_view option) const
{
    return std::any_of(m_options.begin(), m_options.end(),
                       [&](const auto &o) { return o.first == option; });
}

int ToolArguments::refuse(std::string_view message) const
{
    // The view need not end in a null, hence the length given to the format.
    if (!message.empty())
        std::fprintf(stderr, "%s: %.*s\n", m_tool.c_str(), int(message.size()), message.data());
    std::fputs(m_usage.c_str(), stderr);
    return UsageStatus;
}

std::optional<int> wholeArgument(std::string_view text, int low, int high)
{
    std::int32_t value = 0;
    if (!parseWholeInt(text, value) || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace kx::platform
