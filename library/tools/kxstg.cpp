// kxstg: lists and extracts the elements of a compound file.
//   kxstg ls FILE          one line per element: path, kind, size in bytes
//   kxstg cat FILE PATH    the bytes of one stream on standard output

#include "library/errors/file_reason.h"
#include "platform/compound_file/compound_file.h"
#include "platform/process/tool_arguments.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sharing and lock violations get the same text, since both mean that another program holds the
// file. Codes not named here get a general text, so the result is never null.
const char *describe(kx::HRESULT hr)
{
    switch (hr) {
    case kx::STG_E_FILENOTFOUND:
        return "file or element not found";
    case kx::STG_E_PATHNOTFOUND:
        return "folder not found";
    case kx::STG_E_ACCESSDENIED:
        return "access denied";
    case kx::STG_E_SHAREVIOLATION:
    case kx::STG_E_LOCKVIOLATION:
        return "file in use by another program";
    case kx::STG_E_INVALIDHEADER:
        return "not a compound file, or its header is damaged";
    case kx::STG_E_DOCFILECORRUPT:
        return "the file is damaged";
    case kx::STG_E_READFAULT:
        return "read error";
    case kx::STG_E_INVALIDNAME:
        return "invalid element name";
    default:
        return "compound file error";
    }
}

// Returns the exit status 1, so a caller can report and leave in one statement. The code is
// printed as well, which still tells apart the errors that share a text.
int fail(const std::string &what, kx::HRESULT hr)
{
    std::fprintf(stderr, "kxstg: %s: %s (0x%08X)\n", what.c_str(), describe(hr),
                 static_cast<unsigned>(hr));
    return 1;
}

// Whatever cannot be read (a folder, a FIFO, a device, a dangling link, nothing there) is told
// by its own reason, as every other program tells it, before the compound file is tried.
bool refused(const std::string &file)
{
    // An empty message means that the file can be read; the caller then goes on to open it.
    const std::string refusal = kx::cannotReadMessage(file);
    if (!refusal.empty())
        std::fprintf(stderr, "kxstg: %s\n", refusal.c_str());
    return !refusal.empty();
}

int List(const std::string &file)
{
    if (refused(file))
        return 1;
    std::shared_ptr<kx::Storage> root;
    if (kx::HRESULT hr = kx::StgOpenStorage(file, kx::STGM_READ | kx::STGM_SHARE_DENY_WRITE, root);
        kx::Failed(hr))
        return fail(file, hr);
    // Depth-first with an explicit stack; storages are listed before their contents.
    std::vector<std::pair<std::shared_ptr<kx::Storage>, std::string>> work{{root, ""}};
    while (!work.empty()) {
        // The pair is moved out before pop_back destroys its slot, so stg keeps the storage open
        // while its elements are listed.
        auto [stg, prefix] = std::move(work.back());
        work.pop_back();
        std::vector<kx::StatStg> items;
        if (kx::HRESULT hr = stg->EnumElements(items); kx::Failed(hr))
            return fail(file, hr);
        // Substorages are gathered first and pushed only after the loop, so all elements of a
        // storage are printed before the contents of any substorage.
        std::vector<std::pair<std::shared_ptr<kx::Storage>, std::string>> sub;
        for (const auto &it : items) {
            // The prefix is empty at the root and ends in '/' below it, which gives paths such as
            // "a/x", the form that cat takes.
            const std::string path = prefix + it.name;
            if (it.type == kx::STGTY_STORAGE) {
                std::printf("%s\tstorage\t0\n", path.c_str());
                std::shared_ptr<kx::Storage> child;
                if (kx::HRESULT hr = stg->OpenStorageW(it.nameW, kx::STGM_READ, child);
                    kx::Failed(hr))
                    return fail(path, hr);
                sub.emplace_back(std::move(child), path + "/");
            } else {
                std::printf("%s\tstream\t%llu\n", path.c_str(),
                            static_cast<unsigned long long>(it.size));
            }
        }
        // Pushed in reverse because the stack hands out the last one first: with storages a and b,
        // b goes in before a, and the whole tree under a is listed before b.
        for (auto it = sub.rbegin(); it != sub.rend(); ++it)
            work.push_back(std::move(*it));
    }
    // Output still in the buffer is written here, so a failure at this last step also ends in
    // status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Walks down the path one name at a time: for "a/b/c" it opens storage a, then b inside it, then
// stream c. An empty part, as in "a//b", is passed on as an empty name.
int cat(const std::string &file, const std::string &path)
{
    if (refused(file))
        return 1;
    std::shared_ptr<kx::Storage> stg;
    if (kx::HRESULT hr = kx::StgOpenStorage(file, kx::STGM_READ | kx::STGM_SHARE_DENY_WRITE, stg);
        kx::Failed(hr))
        return fail(file, hr);
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = path.find('/', from);
        // Without a further slash the length is npos, and substr takes the rest of the path.
        const std::string name =
            path.substr(from, slash == std::string::npos ? slash : slash - from);
        if (slash == std::string::npos) {
            std::shared_ptr<kx::Stream> stm;
            if (kx::HRESULT hr = stg->OpenStream(name, kx::STGM_READ, stm); kx::Failed(hr))
                return fail(path, hr);
            std::vector<char> buf(1 << 16);
            // Only a read of 0 bytes ends the loop; a short block is written and reading goes on.
            // When a later read fails, the earlier blocks have already gone to the output.
            for (;;) {
                std::uint32_t got = 0;
                if (kx::HRESULT hr =
                        stm->Read(buf.data(), static_cast<std::uint32_t>(buf.size()), &got);
                    kx::Failed(hr))
                    return fail(path, hr);
                if (got == 0)
                    break;
                if (std::fwrite(buf.data(), 1, got, stdout) != got) {
                    std::fprintf(stderr, "kxstg: write error on standard output\n");
                    return 1;
                }
            }
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        std::shared_ptr<kx::Storage> child;
        // The message names the path down to the storage that failed: "a/b" for "a/b/c" when b
        // cannot be opened.
        if (kx::HRESULT hr = stg->OpenStorage(name, kx::STGM_READ, child); kx::Failed(hr))
            return fail(path.substr(0, slash), hr);
        stg = std::move(child);
        from = slash + 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    const kx::platform::ToolArguments line(
        argc, argv, "usage: kxstg ls FILE\n       kxstg cat FILE STREAM-PATH\n");
    // A status here means the program is to end at once with it, before any operand is looked at.
    if (const auto status = line.exitStatus())
        return *status;
    const std::vector<std::string> &args = line.operands();
    // The command and its operand count must both match; anything else ends in refuse(), whose
    // result is the exit status.
    if (args.size() == 2 && args[0] == "ls")
        return List(args[1]);
    if (args.size() == 3 && args[0] == "cat")
        return cat(args[1], args[2]);
    return line.refuse();
}
