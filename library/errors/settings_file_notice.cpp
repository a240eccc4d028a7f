/*
 * Tells the user on standard error what became of a settings file. The settings code calls the
 * installed reporter with a notice, noticeMessage chooses the words by the notice's state, and
 * leftAloneMessage words the states in which the file was left as it is. Nothing is kept here
 * between notices.
 */
#include "library/errors/settings_file_notice.h"

#include "library/errors/file_reason.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/text_format.h"
#include "platform/settings/settings_file.h"
#include "platform/text/file_name_text.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace kx {

namespace {

// The cause comes first and the line about the defaults last. A failed read is told by the error
// recorded in the notice, while the kind of a non-file is looked up again now.
std::string leftAloneMessage(const std::filesystem::path &path, platform::SettingsFileState state,
                             int error)
{
    std::string why = state == platform::SettingsFileState::TooLarge
                          ? formatText(libstr::SettingsFileTooLarge,
                                       std::to_string(platform::SettingsFileLimit).c_str()) +
                                text(libstr::PathLabel) + platform::readablePath(path.string())
                      : state == platform::SettingsFileState::Unreadable
                          ? cannotReadMessage(path.string(), error)
                          : notAFileMessage(path.string());
    // notAFileMessage looks at the path as it is at this moment, so it can come back empty; the
    // general refusal then keeps the notice from lacking a cause.
    if (why.empty()) // a regular file again since it was refused
        why = text(libstr::NotARegularFile) + text(libstr::PathLabel) +
              platform::readablePath(path.string());
    return why + "\n" + text(libstr::SettingsDefaultsUsed);
}

std::string noticeMessage(const platform::SettingsFileNotice &notice)
{
    const std::string path = notice.path.string();
    switch (notice.state) {
    case platform::SettingsFileState::SetAside:
        // The name of the copy goes into the sentence itself, and the original path follows after
        // the label.
        return formatText(libstr::SettingsFileSetAside,
                          platform::readablePath(notice.aside.string()).c_str()) +
               text(libstr::PathLabel) + platform::readablePath(path) + "\n" +
               text(libstr::SettingsStoredAfresh);
    case platform::SettingsFileState::NotWritten:
        return withWriteErrorReason(text(libstr::SettingsNotWritten), notice.error, path);
    // Every state not named above ends here, so a new state would be told as a file left alone
    // until it gets its own case.
    default:
        return leftAloneMessage(notice.path, notice.state, notice.error);
    }
}

} // namespace

void tellSettingsFilesLeftAlone()
{
    // The lambda captures nothing, so it stays valid for as long as the reporter is installed.
    platform::setSettingsFileReporter([](const platform::SettingsFileNotice &notice) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                     noticeMessage(notice).c_str());
        std::fflush(stderr);
    });
}

} // namespace kx
