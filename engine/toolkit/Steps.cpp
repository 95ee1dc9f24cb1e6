/*
 * Keeps search cells in a binary heap laid out in one vector, the first in order at index 0.
 * push() and pop() restore the order after each change; add() does not, so a batch of add() calls
 * needs build() before the next pop().
 */
#include "engine/toolkit/Steps.h"

namespace tq::toolkit::detail {

// Smaller key first; on equal keys the larger tie (for A*, the longer way
// already walked, nearer the goal); then the lower cell.
bool CellHeap::before(const Entry& a, const Entry& b) {
    if (a.key != b.key) {
        return a.key < b.key;
    }
    if (a.tie != b.tie) {
        return a.tie > b.tie;
    }
    return a.cell < b.cell;
}

void CellHeap::clear() { entries.clear(); }

bool CellHeap::empty() const { return entries.empty(); }

void CellHeap::push(float key, float tie, std::int32_t cell) {
    entries.push_back({key, tie, cell});
    siftUp(entries.size() - 1);
}

CellHeap::Entry CellHeap::pop() {
    // The heap must not be empty here. The last entry fills the gap at the root and then sinks to
    // its place.
    const Entry top = entries.front();
    entries.front() = entries.back();
    entries.pop_back();
    if (!entries.empty()) {
        siftDown(0);
    }
    return top;
}

void CellHeap::add(float key, float tie, std::int32_t cell) { entries.push_back({key, tie, cell}); }

void CellHeap::build() {
    // Entries from size / 2 on have no children, so with 7 entries the work starts at index 2 and
    // goes back to the root.
    for (std::size_t at = entries.size() / 2; at-- > 0;) {
        siftDown(at);
    }
}

void CellHeap::siftUp(std::size_t at) {
    const Entry moving = entries[at];
    while (at > 0) {
        const std::size_t parent = (at - 1) / 2;
        if (!before(moving, entries[parent])) {
            break;
        }
        entries[at] = entries[parent];
        at = parent;
    }
    entries[at] = moving;
}

void CellHeap::siftDown(std::size_t at) {
    const std::size_t size = entries.size();
    const Entry moving = entries[at];
    for (;;) {
        std::size_t child = 2 * at + 1;
        if (child >= size) {
            break;
        }
        // The earlier of the two children must rise, or it would end up below its sibling.
        if (child + 1 < size && before(entries[child + 1], entries[child])) {
            ++child;
        }
        if (!before(entries[child], moving)) {
            break;
        }
        entries[at] = entries[child];
        at = child;
    }
    entries[at] = moving;
}

} // namespace tq::toolkit::detail
