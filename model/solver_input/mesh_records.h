#pragma once
// The step's records of "Quiva.MSH": element, node, group and open-node records and the step
// directory words, written into an image of the stream held in memory. The element marks the
// solver needs (negative node 1, material and type) are made on the records, never in the
// store's element table.

#include "model/model_data.h"
#include "platform/formats/byte_cursor.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kx::model {

// "Quiva.MSH" as an image: records of 40 bytes, counted from 0. Reads of records that do not
// exist give 0; writes grow the image.
// Reads of a mesh image without taking a copy of it.
bool meshHasRecord(const Bytes &image, int record);
std::int32_t meshWord(const Bytes &image, int record, int w);

class MeshImage
{
public:
    explicit MeshImage(Bytes bytes) : m_bytes(std::move(bytes)) {}

    bool hasRecord(int record) const;
    std::int32_t word(int record, int w) const;
    float floatWord(int record, int w) const;
    void setWord(int record, int w, std::int32_t v);
    void setFloatWord(int record, int w, float v);
    // The record with one word set and the others zero (they carry no meaning then).
    void writeOneWord(int record, int w, std::int32_t v);
    void i16Record(int record, const std::array<std::int16_t, 20> &values);
    void f32Record(int record, const std::array<float, 10> &values);

    const Bytes &bytes() const { return m_bytes; }
    Bytes take() { return std::move(m_bytes); }

private:
    std::size_t at(int record, int w) const;
    void ensure(int record);
    Bytes m_bytes;
};

// Appends records at a cursor (the mesh record cursor of the writer).
class MeshRecordCursor
{
public:
    MeshRecordCursor(MeshImage &image, int record) : m_image(image), m_record(record) {}
    void i16Record(const std::array<std::int16_t, 20> &values)
    {
        m_image.i16Record(m_record++, values);
    }
    void f32Record(const std::array<float, 10> &values) { m_image.f32Record(m_record++, values); }
    int record() const { return m_record; }

private:
    MeshImage &m_image;
    int m_record;
};

using ElementValues = std::array<std::int16_t, 10>;

// Nodes of the excavation surface (marked segments and key points), in list order.
struct OpenNodes
{
    std::vector<std::uint16_t> list;
    bool overflow = false; // more than the format holds
};
OpenNodes CollectOpenNodes(const ModelData &store);
bool anyMarked(const ModelData &store);

// The first `tableElements` elements of the element table with the solver's marks: type
// negative for an element with a restrained node, node 1 negative for the elements of a region
// with a negative number, material negative for an element of type 1 to 4 with an open node.
std::vector<ElementValues> markedElements(const ModelData &store, int tableElements,
                                          const OpenNodes &open);

// Element records (the marked table elements, then wire and beam elements of the member
// segments), then node records; sets the step's node record word.
void WriteElementAndNodeRecords(MeshRecordCursor &out, MeshImage &image, int step,
                                const ModelData &store, const std::vector<ElementValues> &elements,
                                int nodeCount);
// Group records (regions, contact segments with their continuation mark from the previous step,
// wire and beam segments); sets the step's group record word. Returns the record count.
int WriteGroupRecords(MeshRecordCursor &out, MeshImage &image, int step, const ModelData &store,
                      int firstElement);
// Open-node records; sets the step's open-node record word.
void WriteOpenNodeRecords(MeshRecordCursor &out, MeshImage &image, int step,
                          const std::vector<std::uint16_t> &list);

} // namespace kx::model
