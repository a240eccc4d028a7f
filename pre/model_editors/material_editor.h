#pragma once
// The material editor's working state: copies of the model's material names, brushes and
// values that the dialog edits; the model changes only when the user confirms (apply), so a
// cancelled editor leaves it untouched, new materials included. Apply writes the file of every
// material of the model, changed or not, so that the library holds what was confirmed last.

#include "library/grid/grid_ex_core.h"
#include "model/model_data.h"
#include "pre/model_editors/material_library.h"

#include <array>
#include <string>
#include <vector>

namespace kx::pre {

class MaterialEditor
{
public:
    explicit MaterialEditor(const model::ModelData &store);

    // The parameter-letter row of the model's physical model; -1 when it has none (the value
    // fields are then unavailable).
    int row() const { return m_row; }
    char letter(int slot) const;

    const std::vector<model::MaterialName> &names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    int current() const { return m_current; }
    void select(int index);

    float value(int slot) const;
    void setValue(int slot, float v);
    float valueOf(int material, int slot) const { return m_values.at(material)[slot]; }

    int brush() const;
    // Gives the current material brush b; returns the index of another material that already
    // uses it (the dialog tells the user), or -1.
    int setBrush(int b);

    // Registers a new material (defaults of the row) and makes it current. Returns its index;
    // -1 with `problem` set when the name is refused, -2 when the list is full.
    int add(const std::string &name, NameProblem &problem);
    // Renames a material; the problem when refused (the name stays).
    NameProblem rename(int index, const std::string &name);

    // Text copied from a table: an optional heading line starting with "材料名", then one line per
    // material: its name (registered when new) and values for the enabled fields in order.
    // Numbers are read without regard to the locale. Returns the lines taken; `refused` gets the
    // lines whose name or numbers were refused.
    int paste(const std::string &text, std::vector<std::string> &refused);
    // True when the text's first line with tokens is no heading line: the user is asked before
    // it is taken as a material.
    static bool pasteLacksHeading(const std::string &text);

    // Reads a material file into the current material's fields of the row. False when no
    // material is current, the file was not read (`problem` says why) or it has no letter of the
    // row.
    bool readFile(const std::filesystem::path &file, MaterialFileProblem *problem = nullptr);

    // Why `name` cannot be registered as a new material (checked before the user is asked).
    NameProblem checkNewName(const std::string &name) const;

    struct Applied
    {
        bool valuesOrNames = false;                 // notify as data
        bool brushes = false;                       // notify as materials
        std::vector<std::string> written;           // files written
        std::vector<std::string> failedWrites;      // files that could not be written
        std::vector<MaterialFileProblem> failedWhy; // why, for each of failedWrites
    };
    // Writes everything back into the model and every material's file into the library (none
    // when `library` is null).
    Applied apply(model::ModelData &store, const MaterialLibrary *library) const;

    // The material's values as registered, from the row's defaults.
    static std::array<float, model::kMaterialValues> defaults(int row);

private:
    std::vector<std::string> namesExcept(int index) const;

    int m_row = -1;
    int m_current = -1;
    std::vector<model::MaterialName> m_names;
    std::vector<model::MaterialName> m_original; // the model's names when the editor opened
    std::vector<std::array<float, model::kMaterialValues>> m_values;
    std::vector<std::array<float, model::kMaterialValues>> m_originalValues;
};

// The materials as a table (display brush, name and the values the row shows), for copying and
// printing; the brush is a swatch, drawn in the copied picture and on paper and left out of the
// copy text, which is what the editor's paste takes back. Materials from..to-1; it keeps the rows
// the grid points into.
class MaterialTableGrid
{
public:
    struct Row
    {
        kx::LogBrush brush; // the material's display brush
        const char *name;
        float values[model::kMaterialValues];
    };
    // The copy format the editor's paste reads back: tab-separated with the heading, with the
    // picture. Set once; the user may change it afterwards (copy format command), and the
    // columns keep that choice.
    static void prepare(kx::CGridExCore &grid);
    // Takes the rows of materials from..to-1 and returns the table's columns, for the grid to
    // show over data().
    std::vector<kx::GridColumnDesc> build(const MaterialEditor &editor, int from, int to);
    void *data() { return m_rows.data(); }
    int rowCount() const { return int(m_rows.size()); }

private:
    std::vector<std::string> m_names;
    std::vector<Row> m_rows;
};

// A whole number typed or pasted, read without regard to the locale; false for anything else.
bool parseMaterialValue(const std::string &text, float &out);

} // namespace kx::pre
