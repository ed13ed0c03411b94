/*
 * Tests the owning and non-owning object lists. An owning list frees each object once, whether on
 * Clear, Delete or its own destruction, and Clear frees in index order. Extract hands an object
 * back without freeing it. An index outside the list raises EListError with the index in the
 * message and leaves the list as it was.
 */
#include "imaging/rn_list.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

// Records its own destruction, so a test sees every free and every double free.
struct Tracked {
    // The log is held by reference, so it must outlive every Tracked that writes to it.
    Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Tracked() { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

TEST(RnOwnedObjectList, ClearFreesEachObjectOnceInIndexOrderAndEmpties) {
    std::vector<int> freed;
    TRnOwnedObjectList<Tracked> list;
    for (int id = 0; id < 3; ++id)
        list.Add(std::make_unique<Tracked>(freed, id));
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.Count(), 0);
    // A second Clear on the now empty list frees nothing more.
    list.Clear();
    EXPECT_EQ(freed.size(), 3u);
}

TEST(RnOwnedObjectList, DestructionFreesWhatIsStillInside) {
    std::vector<int> freed;
    {
        TRnOwnedObjectList<Tracked> list;
        list.Add(std::make_unique<Tracked>(freed, 1));
        list.Add(std::make_unique<Tracked>(freed, 2));
        list.Delete(0);
        EXPECT_EQ(freed, (std::vector<int>{1}));
        // Extract takes the object out unfreed. Adding it back gives the list ownership again, so
        // the end of the scope frees it.
        std::unique_ptr<Tracked> taken(list.Extract(0));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(freed.size(), 1u);
        list.Add(std::move(taken));
    }
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
}

TEST(RnObjectList, IndexOutsideRaisesTheListError) {
    int a = 0, b = 0;
    TRnObjectList<int> list;
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.Items(1), &b);
    EXPECT_EQ(list.IndexOf(&b), 1);
    for (int index : {-1, 2}) {
        try {
            list.Items(index);
            FAIL() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), Format("List index out of bounds (%d)", index));
        }
    }
    EXPECT_THROW(list.Delete(2), EListError);
    EXPECT_EQ(list.Count(), 2);
}

} // namespace
} // namespace kv
