// Times reading every value of the recent list's key through the settings store, from a file
// not yet read (its read, its parse and one look-up per value), beside a plain read of the same
// file, for three files: the recent list's four entries at the longest a path may be, a list of
// 5,000 entries, and a list that fills the file up to the largest the store reads.
//
//     settings_store_bench [FOLDER]    (the store lies in FOLDER; default the temporary folder)

#include "platform/settings/registry_index.h"
#include "platform/settings/registry_store.h"
#include "platform/settings/settings_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace kx::platform;
using Clock = std::chrono::steady_clock;

constexpr const char *ProgramKey = "Software\\Calbrendo\\Plumera\\Fenlo\\PreProcessor";
constexpr const char *ListKey = "Software\\Calbrendo\\Plumera\\Fenlo\\PreProcessor\\MRU";
constexpr int Rounds = 21;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The recent list with `count` entries of `path` + number (count 0: as many as the limit
// holds), written as the store writes it.
std::vector<std::string> writeList(const std::filesystem::path &file, int count,
                                   const std::string &path)
{
    RegDocument doc;
    RegDocument::Key &list = doc.ensureKey("MRU");
    std::vector<std::string> names;
    std::size_t size = doc.serialize().size();
    for (int i = 1; count == 0 || i <= count; ++i) {
        std::string name = "File" + std::to_string(i);
        std::string text = path + std::to_string(i) + ".pmxl";
        RegValue v{regtype::Sz, std::vector<uint8_t>(text.begin(), text.end())};
        v.data.push_back(0);
        const std::size_t line = name.size() + text.size() + 16; // a path without escapes
        if (count == 0 && size + line > SettingsFileLimit)
            break;
        size += line;
        list.values.emplace_back(name, std::move(v));
        names.push_back(std::move(name));
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << doc.serialize();
    return names;
}

double plainRead(const std::filesystem::path &file)
{
    const auto t0 = Clock::now();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    char buffer[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    if (fd >= 0)
        ::close(fd);
    return msSince(t0);
}

// Every value read through the store, the file read afresh first; -1 when a value is missing.
double storeRead(const RegistryStore &store, const std::filesystem::path &file,
                 const std::vector<std::string> &names)
{
    forgetStoreFile(file);
    const auto t0 = Clock::now();
    for (const std::string &name : names) {
        RegValue v;
        if (store.queryValue(RegRoot::CurrentUser, ListKey, name, v) != regstatus::Success)
            return -1;
    }
    return msSince(t0);
}

bool measure(const RegistryStore &store, const char *what, int count, const std::string &path)
{
    const std::filesystem::path file = store.fileFor(RegRoot::CurrentUser, ProgramKey);
    const std::vector<std::string> names = writeList(file, count, path);
    std::vector<double> plain, all;
    for (int r = 0; r < Rounds; ++r) {
        plain.push_back(plainRead(file));
        all.push_back(storeRead(store, file, names));
        if (all.back() < 0) {
            std::printf("%s: a value was not found\n", what);
            return false;
        }
    }
    const double p = median(plain), s = median(all);
    std::printf("%-34s %6zu values %8ju bytes  plain read %7.3f ms  every value %8.3f ms  "
                "ratio %7.1f\n",
                what, names.size(), std::uintmax_t(std::filesystem::file_size(file)), p, s, s / p);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path base =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const std::filesystem::path folder =
        base / ("settings-store-bench-" + std::to_string(::getpid()));
    const RegistryStore store(folder / "registry");
    std::printf("folder: %s, medians of %d rounds, the file read afresh in each\n",
                folder.string().c_str(), Rounds);
    const std::string typical = "/home/user/projects/tunnel-2024/sections/model-";
    const bool ok = measure(store, "recent list, longest paths", 4, std::string(4080, '\x01')) &&
                    measure(store, "recent list of 5000 entries", 5000, typical) &&
                    measure(store, "recent list at the store's limit", 0, typical);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return ok ? 0 : 1;
}
