#pragma once
// The solver's files of one run, by the unit numbers that its routines name: input, result and
// private work files, the iteration log and the optional extended-mode lists. The end of every run
// closes them all and deletes the private work files (".001" to ".006", ".STN", ".STR").

#include "solver/io/console.h"
#include "solver/io/record_file.h"
#include "solver/protocol/solver_protocol.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace kx::solver::io {

// The iteration log: list-directed lines.
class IterationLog
{
public:
    bool open(const std::string &path);
    void close();
    bool isOpen() const { return m_out.is_open(); }
    template <typename... Args> void line(const Args &...args)
    {
        if (!m_out.is_open())
            return;
        std::ostringstream os;
        os.imbue(std::locale::classic());
        bool first = true;
        ((os << (first ? "" : " ") << args, first = false), ...);
        m_out << os.str() << '\n';
        m_out.flush();
    }

private:
    std::ofstream m_out;
};

class WorkFiles
{
public:
    // Every name is folder + base name + extension; the folder ends with its separator.
    explicit WorkFiles(std::string stem, std::string folder);
    ~WorkFiles(); // closes like closeAtEnd(), so that no path leaves private files behind
    WorkFiles(const WorkFiles &) = delete;
    WorkFiles &operator=(const WorkFiles &) = delete;

    // Opens units 1, 2, 6, 7, 4, 5, 3, 26, 9, 8, 44, 45 in that order; recordLength is asked
    // just before the result file. False when a file cannot be opened (the caller sends 158).
    // Then tries the extended-mode lists ".EXT" and ".EMA", which must exist.
    bool openAll(const std::function<int()> &recordLength, Console &console);

    // The end routine's closing: units 1, 2, 4, 5, 6, 7, 44, 45 closed and deleted; the mesh,
    // result and data files, the log and the extended lists closed and kept.
    void closeAtEnd();

    std::string path(const std::string &extension) const { return m_stem + extension; }
    std::string logPath() const { return m_folder + std::string(protocol::IterationLogName); }
    const std::string &folder() const { return m_folder; }
    // Step listing: ".C" and the step number in two digits.
    std::string listingPath(int step) const;
    // The step listing of `step`, opened for writing and emptied.
    std::ofstream openListing(int step) const;
    // Unit 60: the step file a list line names (a name without a folder is taken from the work
    // folder, where the lists are); not open when the name is empty or the file cannot be opened.
    std::ifstream openStepFile(const std::string &name) const;

    RecordFile unit1, unit2, unit6, unit7; // ".001" ".002" ".003" ".004"
    RecordFile state;                      // unit 4, ".005"
    RecordFile excavation;                 // unit 5, ".006"
    RecordFile mesh;                       // unit 3, ".MSH"
    ByteStream data;                       // unit 9, ".DAT"
    RecordFile result;                     // unit 8, ".RST"
    RecordFile strain;                     // unit 44, ".STN"
    RecordFile stressWork;                 // unit 45, ".STR"
    IterationLog log;                      // unit 26
    std::ifstream extendedList;            // unit 50, ".EXT"
    std::ifstream memberChangeList;        // unit 51, ".EMA"

private:
    std::string m_stem;
    std::string m_folder;
};

} // namespace kx::solver::io
