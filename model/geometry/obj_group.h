#pragma once
// Sets of geometry objects whose segments are arranged into chains joined end to end:
// the selection group of a model window (C2DQObjGroup, several member lists) and the line group
// that loads are laid on (one ordered list, the head of C2DQLoad in the store).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/model_data.h"

namespace kx::model {

// Kind-mask bits.
constexpr int32_t kMaskKeyPoints = 1;
constexpr int32_t kMaskSegments = 2 | 4;
constexpr int32_t kMaskRegions = 8 | 16;
constexpr int32_t kMaskMixed = 32;
// Held kinds.
constexpr int32_t kHeldNothing = 0;
constexpr int32_t kHeldKeyPoints = 1;
constexpr int32_t kHeldSegments = 2; // any arrangement other than one open chain
constexpr int32_t kHeldOneChain = 4; // exactly one open chain, ordered end to end
constexpr int32_t kHeldRegions = 16;

// The line group of a load: the same chain building on one list.
bool lineGroupAdd(const ModelData &store, C2DQLoad &group, const ObjRef *obj);
void lineGroupUpdateChainEnds(const ModelData &store, C2DQLoad &group);
// Sum of the segment lengths of the chain.
double lineGroupLength(const ModelData &store, const C2DQLoad &group);

// The line-group record: 32-bit little-endian words, length first (bytes of the whole record).
void writeLineGroupRecord(const C2DQLoad &group, std::vector<uint8_t> &out);
// Reads a record at data[0 .. size) into group (appending to its list, as the format requires);
// `consumed` receives the record length. False, with group untouched, when the record is damaged:
// a length shorter than its fields or longer than the bytes, a negative count, or an object that
// is not a live key point or segment of the store.
bool readLineGroupRecord(const ModelData &store, const uint8_t *data, std::size_t size,
                         C2DQLoad &group, std::size_t &consumed);

} // namespace kx::model
