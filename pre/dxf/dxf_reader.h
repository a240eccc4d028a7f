#pragma once
// The text DXF reader: the drawing's layers, block definitions and model- and paper-space
// entities, as far as the import uses them (points, lines, arcs, circles, polylines with bulges,
// light-weight polylines and inserts with their grids). Every line is read whole, so a long value
// never shifts the pairing of codes and values. A damaged file (a code that is no number, a
// number that is not finite, a file that ends inside a section, a block or a polyline, a binary
// file) is refused with a message instead of being read as far as it goes.
//
// The text is read as it streams in, never held whole: what the reader keeps (entities, vertices,
// layer and block names) is counted as it grows, and a drawing that holds more than the import
// could ever take is refused as soon as the count passes, however large the file.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::pre::dxf {

struct Vertex
{
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

struct Entity
{
    enum class Kind { Point, Line, Arc, Circle, Polyline, Insert };
    Kind kind = Kind::Point;
    std::string layer;
    bool paperSpace = false;
    // The extrusion points down the z axis: the entity's own x axis runs the other way.
    bool flipped = false;

    double x = 0.0, y = 0.0;   // 10, 20: point, start, centre, insertion point
    double x2 = 0.0, y2 = 0.0; // 11, 21: end of a line
    double radius = 0.0;       // 40
    double angle1 = 0.0;       // 50: start angle, insert rotation (degrees)
    double angle2 = 0.0;       // 51: end angle

    std::vector<Vertex> vertices; // polylines
    bool closed = false;

    std::string block; // inserts
    double scaleX = 1.0, scaleY = 1.0;
    int columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
};

struct Block
{
    std::string name;
    double baseX = 0.0, baseY = 0.0;
    std::vector<Entity> entities;
};

struct Document
{
    // The layer table's names, then the names that only entities use, in the file's order;
    // names that differ only in case are one layer.
    std::vector<std::string> layers;
    std::vector<Block> blocks;
    std::vector<Entity> entities;
};

struct ReadResult
{
    bool ok = false;
    std::string message; // why the file was refused
    Document document;
};

// Most figures (entities and polyline vertices, in blocks or not) one drawing may hold, and most
// primitives one import may make: well above what the store can take (every primitive gives a key
// point or a segment unless it repeats one), far below what would take long.
constexpr long kMaxPrimitives = 20000;
// Most layer-table entries and block definitions together.
constexpr long kMaxTableEntries = 20000;
// Longest line kept; a longer one is read past, and refused only where its value is used.
constexpr std::size_t kMaxLineBytes = 4096;
// Most bytes of layer and block names kept, all together.
constexpr std::size_t kMaxNameBytes = 8u << 20;

// The refusal of a drawing with more than kMaxPrimitives figures or primitives.
std::string tooManyFiguresMessage();

// Hands the next bytes of a drawing into `buffer`, at most `size`; 0 at the end.
using DxfSource = std::function<std::size_t(char *buffer, std::size_t size)>;

ReadResult readDxf(const DxfSource &source);
ReadResult readDxf(std::string_view text);

// Layer and block names compare as CAD programs compare them, without regard to the case of
// ASCII letters: two names are the same when their keys are equal.
std::string nameKey(std::string_view name);

} // namespace kx::pre::dxf
