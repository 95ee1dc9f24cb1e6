/*
 * Checks a bounded, ordered list of object pointers, the iterator that walks it, and the stream
 * output of two value types. The list tests fill a list with made-up addresses and read it back
 * through one helper, which turns it into a vector so that content and order are compared in a
 * single expectation. None of these pointers is dereferenced, so the tests need neither a running
 * engine nor any clean-up.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/types/Box.h"
#include "engine/types/Vector.h"
#include "engine/world/ObjectList.h"
#include "engine/world/ObjectListIterator.h"

namespace tq {
namespace {

// The list only stores pointers, so distinct addresses stand in for objects.
Object* fake(std::size_t n) {
    // Static storage gives the same address for the same index on every call, so fake(3) in an
    // expectation equals a fake(3) inserted earlier. The ten spare bytes leave room for indices
    // past the list's capacity.
    static char storage[MAX_OBJECTS + 10];
    return reinterpret_cast<Object*>(&storage[n]);
}

std::vector<Object*> contents(const ObjectList& list) {
    std::vector<Object*> out;
    ObjectListIterator it(&list);
    for (it.first(); !it.isDone(); it.next()) {
        out.push_back(it.currentObject());
    }
    return out;
}

TEST(ObjectList, HoldsExactlyAThousandEntries) {
    ObjectList list;
    // Stops one short of capacity so that isFull is seen on both sides of the last insert. The
    // refused insert afterwards must leave the count and the last entry as they were.
    for (int i = 0; i < MAX_OBJECTS - 1; ++i) {
        ASSERT_EQ(list.insert(fake(static_cast<std::size_t>(i))), 0);
    }
    EXPECT_FALSE(list.isFull());
    EXPECT_EQ(list.insert(fake(999)), 0);
    EXPECT_TRUE(list.isFull());
    EXPECT_EQ(list.insert(fake(1000)), -1);
    EXPECT_EQ(list.getCount(), MAX_OBJECTS);
    EXPECT_EQ(contents(list).back(), fake(999));
}

TEST(ObjectList, RemoveKeepsOrderAndTakesFirstOccurrence) {
    ObjectList list;
    list.insert(fake(0));
    list.insert(fake(1));
    list.insert(fake(2));
    EXPECT_EQ(list.remove(fake(1)), 0);
    EXPECT_EQ(contents(list), (std::vector<Object*>{fake(0), fake(2)}));
    EXPECT_EQ(list.remove(fake(7)), -1);
    EXPECT_EQ(list.getCount(), 2);

    // Duplicates are accepted, so the list is now 0, 2, 0. Removing 0 must take the front one and
    // leave 2, 0; taking the later one would leave 0, 2.
    list.insert(fake(0));
    EXPECT_EQ(list.remove(fake(0)), 0);
    EXPECT_EQ(contents(list), (std::vector<Object*>{fake(2), fake(0)}));

    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

TEST(ObjectList, CopiesAreIndependentSnapshots) {
    ObjectList list;
    list.insert(fake(0));
    list.insert(fake(1));
    ObjectList copy = list;
    // Both changes come after the copy: if it shared storage with the list, it would now read 1,
    // 2.
    list.insert(fake(2));
    list.remove(fake(0));
    EXPECT_EQ(contents(copy), (std::vector<Object*>{fake(0), fake(1)}));

    ObjectList assigned;
    // An entry already in the target shows that assignment replaces the contents instead of adding
    // to them.
    assigned.insert(fake(5));
    assigned = list;
    EXPECT_EQ(contents(assigned), (std::vector<Object*>{fake(1), fake(2)}));
}

TEST(ObjectList, ReadingOutsideRaisesIndexOutOfRange) {
    ObjectList list;
    ObjectListIterator it(&list);
    try {
        it.currentObject();
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Index out of range.");
    }
    list.insert(fake(0));
    // Moves past the only entry, so the read must throw although the list is no longer empty.
    it.next();
    EXPECT_THROW(it.currentObject(), std::out_of_range);
}

TEST(ObjectList, RangeForVisitsEntriesInOrder) {
    ObjectList list;
    std::vector<Object*> seen;
    for (Object* object : list) {
        seen.push_back(object);
    }
    EXPECT_TRUE(seen.empty());
    for (std::size_t i = 0; i < 4; ++i) {
        list.insert(fake(i));
    }
    list.remove(fake(1));
    for (Object* object : list) {
        seen.push_back(object);
    }
    EXPECT_EQ(seen, contents(list));
    EXPECT_EQ(seen, (std::vector<Object*>{fake(0), fake(2), fake(3)}));
    EXPECT_EQ(list.end() - list.begin(), list.getCount());
}

TEST(ValuePrinting, VectorAndBoxPrintTheirFields) {
    const auto print = [](const auto& value) {
        std::ostringstream out;
        out << value;
        return out.str();
    };
    EXPECT_EQ(print(Vector(3, -4.5f)), "(3, -4.5)");
    EXPECT_EQ(print(Vector()), "(0, 0)");
    EXPECT_EQ(print(Box(Vector(-0.5f, 2), 1, 3)), "Box((-0.5, 2), 1 x 3)");
    // GoogleTest finds the operator, so a failed expectation shows the values.
    EXPECT_EQ(::testing::PrintToString(Vector(1, 2)), "(1, 2)");
}

TEST(ObjectListIterator, VisitsEntriesAppendedDuringTheWalk) {
    ObjectList list;
    list.insert(fake(0));
    std::vector<Object*> seen;
    ObjectListIterator it(&list);
    // The list grows from one entry to three during the walk, so isDone has to go by the current
    // count. A count taken at the start would end the walk after fake(0).
    for (it.first(); !it.isDone(); it.next()) {
        seen.push_back(it.currentObject());
        if (list.getCount() < 3) {
            list.insert(fake(static_cast<std::size_t>(list.getCount())));
        }
    }
    EXPECT_EQ(seen, (std::vector<Object*>{fake(0), fake(1), fake(2)}));
}

} // namespace
} // namespace tq
