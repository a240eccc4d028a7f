// The one mapping from a system error to the reason a message tells, and the message built on it.

#include "library/errors/file_reason.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kx {
namespace {
using kx::testing_support::operator<<;

struct ReasonCase
{
    const char *name;
    int error;
    libstr::Id reason;
};

const ReasonCase kReasons[] = {
    {"NoPermission", EACCES, libstr::ReasonNoPermission},
    {"NotPermitted", EPERM, libstr::ReasonNoPermission},
    {"FolderGone", ENOENT, libstr::ReasonFolderMissing},
    {"FileWhereAFolderShouldBe", ENOTDIR, libstr::ReasonNotAFolder},
    {"ReadOnlyFileSystem", EROFS, libstr::ReasonReadOnlyFileSystem},
    {"NameTooLong", ENAMETOOLONG, libstr::ReasonNameTooLong},
    {"NoSpace", ENOSPC, libstr::ErrnoNoSpace},
    {"QuotaExceeded", EDQUOT, libstr::ReasonQuotaExceeded},
    {"FileTooLarge", EFBIG, libstr::ReasonFileTooLarge},
    {"FolderOfThatName", EISDIR, libstr::ReasonIsAFolder},
    {"LockedByAnother", EWOULDBLOCK, libstr::ReasonInUse},
    {"Busy", EBUSY, libstr::ReasonInUse},
    {"DeviceError", EIO, libstr::ReasonDeviceError},
    {"LinkLoop", ELOOP, libstr::ReasonLinkLoop},
    {"NameTheFileSystemRefuses", EINVAL, libstr::ReasonNameNotAllowed},
    {"NotSupported", EOPNOTSUPP, libstr::ReasonNotSupported},
    {"TooManyOpenFiles", EMFILE, libstr::ErrnoTooManyOpenFiles},
    {"NoMemory", ENOMEM, libstr::OutOfMemory},
};

class FileErrorReason : public ::testing::TestWithParam<ReasonCase>
{
};

TEST_P(FileErrorReason, IsTheTableText)
{
    EXPECT_EQ(fileErrorReason(GetParam().error), text(GetParam().reason));
    EXPECT_FALSE(text(GetParam().reason).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FileErrorReason, ::testing::ValuesIn(kReasons),
                         kx::testing_support::CaseName{});

TEST(FileErrorReasonText, AnUnlistedErrorIsToldByItsNumberAndNoErrorByNothing)
{
    EXPECT_EQ(fileErrorReason(EDOM), "システムのエラーです (エラー番号 33)。");
    EXPECT_EQ(fileErrorReason(0), "");
}

TEST(FileErrorReasonText, TheMessageKeepsItsFirstLineAndNamesThePathReadably)
{
    const std::string first =
        "モデルファイルを書き込めません: ファイルへの書き込みに失敗しました。";
    EXPECT_EQ(withFileErrorReason(first, EROFS, "/mnt/\x83\x5f\x83\x80/m.pmxl"),
              first + "\n" + text(libstr::ReasonReadOnlyFileSystem) + "\n対象: /mnt/ダム/m.pmxl");
    // A first line that tells the cause already is not followed by the same words.
    const std::string full = text(libstr::ErrnoNoSpace);
    EXPECT_EQ(withFileErrorReason(full, ENOSPC, "/d/m.pmxl"), full + "\n対象: /d/m.pmxl");
    EXPECT_EQ(withFileErrorReason(first, 0, "/d/\xff.pmxl"), first + "\n対象: /d/\\xFF.pmxl");
}

} // namespace
} // namespace kx
