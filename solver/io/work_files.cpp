/*
 * Opens, names and closes the files of one solver run. Opening goes in a fixed order and stops at
 * the first required file that fails, leaving the earlier ones open for the closing routine. That
 * routine also runs from the destructor, so it can meet files that were never opened or are
 * already closed. Listings and step files are handed out as separate streams that the caller owns.
 */
#include "solver/io/work_files.h"

#include "solver/io/result_layout.h"

#include <cstdio>

namespace kx::solver::io {

bool IterationLog::open(const std::string &path)
{
    m_out.open(path, std::ios::out | std::ios::trunc);
    return m_out.is_open();
}

void IterationLog::close()
{
    // Closing a stream that is not open would set its fail bit.
    if (m_out.is_open())
        m_out.close();
}

WorkFiles::WorkFiles(std::string stem, std::string folder)
    : m_stem(std::move(stem)), m_folder(std::move(folder))
{}

WorkFiles::~WorkFiles()
{
    closeAtEnd();
}

std::string WorkFiles::listingPath(int step) const
{
    char ext[16];
    // Only the last two digits count: steps 7 and 107 both give ".C07", and openListing empties
    // what is there.
    std::snprintf(ext, sizeof ext, ".C%02d", step % 100);
    return m_stem + ext;
}

std::ofstream WorkFiles::openListing(int step) const
{
    return std::ofstream(listingPath(step), std::ios::out | std::ios::trunc);
}

std::ifstream WorkFiles::openStepFile(const std::string &name) const
{
    std::ifstream in;
    // Only a leading slash marks a full path. A name such as "sub/a" is still looked up under the
    // work folder.
    if (!name.empty())
        in.open(name.front() == '/' ? name : m_folder + name);
    return in;
}

bool WorkFiles::openAll(const std::function<int()> &recordLength, Console &console)
{
    namespace R = result_layout;
    struct Unit
    {
        RecordFile *file;
        const char *ext;
        int recl;
        const char *label;
    };
    // Labels follow the extension, not the unit number: unit 6 is ".003" and is reported as "3".
    const Unit first[] = {
        {&unit1, ".001", 8000, "1"},
        {&unit2, ".002", 8000, "2"},
        {&unit6, ".003", 4, "3"},
        {&unit7, ".004", 4, "4"},
        {&state, ".005", R::StateRecordLength, "5"},
        {&excavation, ".006", R::ExcavationRecordLength, "6"},
        {&mesh, ".MSH", 40, "MSH"},
    };
    for (const Unit &u : first) {
        if (!u.file->open(path(u.ext), u.recl))
            return false;
        console.line(u.label, u.file->path());
    }
    // The log goes to the work folder: the solver's current folder belongs to its controller.
    if (!log.open(logPath()))
        return false;
    if (!data.open(path(".DAT")))
        return false;
    console.line("DAT", path(".DAT"));
    const int recl = recordLength();
    if (!result.open(path(".RST"), recl))
        return false;
    console.line("RST", result.path());
    if (!strain.open(path(".STN"), R::StrainWorkRecordLength))
        return false;
    console.line("STN", strain.path());
    if (!stressWork.open(path(".STR"), 40))
        return false;
    console.line("STR", stressWork.path());
    // The results are not checked because both lists are optional. An input stream does not create
    // a missing file, it just stays closed.
    extendedList.open(path(".EXT"));
    memberChangeList.open(path(".EMA"));
    return true;
}

void WorkFiles::closeAtEnd()
{
    unit1.close(true);
    unit2.close(true);
    state.close(true);
    excavation.close(true);
    unit6.close(true);
    unit7.close(true);
    mesh.close();
    result.close();
    data.close();
    log.close();
    strain.close(true);
    stressWork.close(true);
    if (extendedList.is_open())
        extendedList.close();
    if (memberChangeList.is_open())
        memberChangeList.close();
}

} // namespace kx::solver::io
