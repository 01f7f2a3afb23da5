/*
 * Checks the growth, deletion and failure rules of CArrayPtr, with short checks of CArray and
 * CUniquePtr. Growth is covered by a table of item counts run through one parameterised test; the
 * other tests build small arrays by hand. Ownership is observed through SCounted, whose static
 * counter is shared, so each test that reads it sets it to zero first. Failed allocation is
 * simulated by swapping the global g_pfnArrayPtrRealloc for the length of a scope, while
 * CAssertionCapture collects the reports.
 */
#include "Core/kv_Array.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_UniquePtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;

namespace ArrayPtrTest
{
    // Counts live instances so that tests can see what was deleted.
    struct SCounted
    {
        // Default construction adds one and destruction takes one away. The implicit copy
        // constructor adds nothing, so instances must not be copied if the count is to stay true.
        static int s_iAlive;
        SCounted() { ++s_iAlive; }
        virtual ~SCounted() { --s_iAlive; }
    };
    int SCounted::s_iAlive = 0;

    struct SGrowthCase
    {
        // Becomes the suffix of the test name, so it must be unique and hold only letters, digits
        // and underscores.
        const char* szName;
        uint32_t uiAdds;
        uint32_t uiExpectedCapacity;
    };

    // Capacities follow 15 + 150 * n: the 16th item needs 15 + 150 = 165 slots, the 166th needs
    // 315 and the 316th needs 465.
    const SGrowthCase kGrowthCases[] = {
        {"NewArrayHas15Slots", 0, 15},
        {"FifteenItemsFitWithoutGrowth", 15, 15},
        {"SixteenthAddGrowsBy150", 16, 165},
        {"FullAt165", 165, 165},
        {"OneHundredSixtySixthAddGrowsAgain", 166, 315},
        {"ThirdGrowth", 316, 465},
    };

    class ArrayPtrGrowth : public ::testing::TestWithParam<SGrowthCase> {};
}
using namespace ArrayPtrTest;

TEST_P(ArrayPtrGrowth, GrowsBy150AndKeepsItemsInOrder)
{
    const SGrowthCase& row = GetParam();
    // Sized once, so the element addresses handed to the array stay valid for the whole test.
    std::vector<int> values(row.uiAdds);
    CArrayPtr<int> array;
    for (uint32_t i = 0; i < row.uiAdds; ++i)
        array.Add(&values[i]);

    EXPECT_EQ(array.GetCount(), row.uiAdds);
    EXPECT_EQ(array.GetCapacity(), row.uiExpectedCapacity);
    for (uint32_t i = 0; i < row.uiAdds; ++i)
        ASSERT_EQ(array.Get(i), &values[i]) << "index " << i;
    // Slots past the count are null right after growth.
    for (uint32_t i = row.uiAdds; i < array.GetCapacity(); ++i)
        ASSERT_EQ(array.Get(i), nullptr) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P(Core, ArrayPtrGrowth, ::testing::ValuesIn(kGrowthCases),
                         [](const ::testing::TestParamInfo<SGrowthCase>& info) { return std::string(info.param.szName); });

TEST(ArrayPtr, NullItemsAreStoredAndContainsFindsPointers)
{
    int a = 0, b = 0;
    CArrayPtr<int> array;
    array.Add(&a);
    array.Add(nullptr);
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_TRUE(array.Contains(&a));
    EXPECT_TRUE(array.Contains(nullptr));
    EXPECT_FALSE(array.Contains(&b));
}

TEST(ArrayPtr, DeleteAllSkipsNullSlotsAndKeepsTheBlock)
{
    SCounted::s_iAlive = 0;
    CArrayPtr<SCounted> array;
    array.Add(new SCounted);
    array.Add(nullptr);
    array.Add(new SCounted);
    array.Add(nullptr);
    ASSERT_EQ(SCounted::s_iAlive, 2);

    array.DeleteAll();
    EXPECT_EQ(SCounted::s_iAlive, 0);
    EXPECT_EQ(array.GetCount(), 0u);
    // DeleteAll resets the count but keeps the 15 slots, whereas DeleteAllAndFree below also
    // brings the capacity down to 0.
    EXPECT_EQ(array.GetCapacity(), 15u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(array.Get(i), nullptr);

    // Usable again after the delete.
    array.Add(new SCounted);
    array.DeleteAllAndFree();
    EXPECT_EQ(SCounted::s_iAlive, 0);
    EXPECT_EQ(array.GetCapacity(), 0u);
}

TEST(ArrayPtr, DestructorDoesNotDeleteItems)
{
    SCounted::s_iAlive = 0;
    // Lives on the stack outside the array's scope, so the array must not delete it; the count of
    // 1 at the end shows that it is still alive.
    SCounted item;
    {
        CArrayPtr<SCounted> array;
        array.Add(&item);
    }
    EXPECT_EQ(SCounted::s_iAlive, 1);
}

TEST(ArrayPtr, SetCapacityBelowCountDropsItemsWithoutDeleting)
{
    SCounted::s_iAlive = 0;
    std::vector<SCounted> items(10);
    CArrayPtr<SCounted> array;
    for (SCounted& item : items)
        array.Add(&item);

    // Cutting 10 items to 4 slots also lowers the count to 4. The six dropped objects stay alive
    // because the vector owns them.
    EXPECT_TRUE(array.SetCapacity(4));
    EXPECT_EQ(array.GetCount(), 4u);
    EXPECT_EQ(array.GetCapacity(), 4u);
    EXPECT_EQ(array.Get(3), &items[3]);
    EXPECT_EQ(SCounted::s_iAlive, 10);

    // Growing again zeroes the new slots instead of resurrecting old pointers.
    EXPECT_TRUE(array.SetCapacity(8));
    for (uint32_t i = 4; i < 8; ++i)
        EXPECT_EQ(array.Get(i), nullptr);

    EXPECT_TRUE(array.SetCapacity(0));
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetCapacity(), 0u);
    // An array without a block grows on the next Add.
    array.Add(&items[0]);
    // The initial 15 slots play no part here: growth adds 150 to a capacity of 0.
    EXPECT_EQ(array.GetCapacity(), 150u);
    EXPECT_EQ(array.Get(0), &items[0]);
}

TEST(ArrayPtr, RemoveAtShiftsLaterItemsDown)
{
    int a = 0, b = 0, c = 0;
    CArrayPtr<int> array;
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    array.RemoveAt(1);
    ASSERT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.Get(0), &a);
    EXPECT_EQ(array.Get(1), &c);
    EXPECT_EQ(array.Get(2), nullptr);
    array.RemoveAt(7); // out of range: nothing happens
    EXPECT_EQ(array.GetCount(), 2u);
}

namespace
{
    void* FailingRealloc(void*, std::size_t) { return nullptr; }

    // Makes every block allocation fail while alive.
    struct SFailingAllocations
    {
        // The pointer is global, so the destructor must put the default back, or later arrays in
        // the process could not allocate.
        SFailingAllocations() { g_pfnArrayPtrRealloc = &FailingRealloc; }
        ~SFailingAllocations() { g_pfnArrayPtrRealloc = &DefaultArrayPtrRealloc; }
    };
}

TEST(ArrayPtr, FailedGrowthReportsLeavesArrayUnchangedAndDropsTheItem)
{
    std::vector<int> values(16);
    CArrayPtr<int> array;
    for (uint32_t i = 0; i < 15; ++i)
        array.Add(&values[i]);

    CAssertionCapture capture;
    {
        SFailingAllocations failing;
        EXPECT_FALSE(array.SetCapacity(400));
        // Full array, growth fails: the 16th item must not land past the block.
        array.Add(&values[15]);
    }
    // One report comes from SetCapacity and one from the growth attempted inside Add.
    EXPECT_EQ(capture.GetCount(), 2u);
    EXPECT_EQ(capture.GetLastExpression(), "ppNewArray != nullptr");
    EXPECT_EQ(array.GetCapacity(), 15u);
    EXPECT_EQ(array.GetCount(), 15u);
    EXPECT_FALSE(array.Contains(&values[15]));

    // Once memory is back the array grows normally.
    array.Add(&values[15]);
    EXPECT_EQ(array.GetCapacity(), 165u);
    EXPECT_EQ(array.Get(15), &values[15]);
}

TEST(ArrayPtr, ConstructionWithoutMemoryGivesAnEmptyUsableArray)
{
    CAssertionCapture capture;
    // Declared before the array, so that the allocation in the array's constructor already fails.
    SFailingAllocations failing;
    CArrayPtr<int> array;
    EXPECT_EQ(capture.GetLastExpression(), "ppNewArray != nullptr");
    EXPECT_EQ(array.GetCapacity(), 0u);
    int value = 0;
    array.Add(&value);
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(Array, GetReturnsCopiesAndReportsIndexOutOfRange)
{
    CArray<std::string> names;
    names.Add("first");
    names.Add("second");
    EXPECT_EQ(names.GetCount(), 2u);
    EXPECT_EQ(names.Get(1), "second");

    CAssertionCapture capture;
    EXPECT_EQ(names.Get(2), "");
    EXPECT_EQ(capture.GetCount(), 1u);
    EXPECT_EQ(capture.GetLastExpression(), "index < m_Array.size()");
}

TEST(UniquePtr, DeletesOnResetAndDestruction)
{
    SCounted::s_iAlive = 0;
    {
        CUniquePtr<SCounted> pointer(new SCounted);
        EXPECT_TRUE(pointer);
        // The new object exists before the old one is deleted, so the counter passes through 2 and
        // settles at 1.
        pointer.Reset(new SCounted);
        EXPECT_EQ(SCounted::s_iAlive, 1);
        SCounted* pHeld = pointer.Get();
        pointer.Reset(pHeld); // the same object is kept, not deleted
        EXPECT_EQ(SCounted::s_iAlive, 1);
        EXPECT_EQ(pointer.Get(), pHeld);
    }
    EXPECT_EQ(SCounted::s_iAlive, 0);

    CUniquePtr<SCounted> empty;
    EXPECT_FALSE(empty);
}
