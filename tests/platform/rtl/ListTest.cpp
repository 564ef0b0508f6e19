/*
 * Checks the two pointer lists by their order of entries and by how many objects stay alive. TList
 * just observes, so clearing it destroys nothing, while TObjectList takes unique_ptr and destroys
 * what it still holds. Both tests read the order back through one helper and count lifetimes
 * through a shared counter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/List.h"
#include "platform/rtl/ObjectList.h"

namespace {

// Adds one to the caller's counter when built and takes one off when destroyed, so the counter
// must outlive the objects.
struct Counted {
    explicit Counted(int v, int* alive) : value(v), alive(alive) { ++*alive; }
    ~Counted() { --*alive; }
    int value;
    int* alive;
};

template <typename L>
std::vector<int> Values(const L& list) {
    std::vector<int> out;
    for (Integer i = 0; i < list.Count(); ++i) out.push_back(list[i]->value);
    return out;
}

}  // namespace

TEST(List, OrderOperationsAndObservingOnly) {
    int alive = 0;
    Counted a(1, &alive), b(2, &alive), c(3, &alive);
    TList<Counted> list;
    EXPECT_EQ(list.Add(&a), 0);
    list.Add(&b);
    list.Insert(0, &c);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 2}));
    // Move takes the entry out first and then inserts it at the target index: {3, 1, 2} becomes
    // {1, 2} and then {1, 2, 3}.
    list.Move(0, 2);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    list.Exchange(0, 2);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 2, 1}));
    list.Sort([](const Counted* x, const Counted* y) { return x->value < y->value; });
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.IndexOf(&b), 1);
    EXPECT_EQ(list.Remove(&b), 1);
    EXPECT_EQ(list.Remove(&b), -1);
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Last(), &c);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(alive, 3);
}

TEST(List, BadIndexesRaise) {
    TList<int> list;
    int x = 0;
    EXPECT_THROW(list.Get(0), EListError);
    EXPECT_THROW(list.Insert(1, &x), EListError);
    list.Add(&x);
    EXPECT_THROW(list.Delete(1), EListError);
    // With one entry the target index 1 is already out of range.
    EXPECT_THROW(list.Move(0, 1), EListError);
    EXPECT_THROW(list.Get(-1), EListError);
}

TEST(ObjectList, OwnsItsObjects) {
    int alive = 0;
    {
        TObjectList<Counted> list;
        for (int v : {1, 2, 3, 4}) list.Add(std::make_unique<Counted>(v, &alive));
        EXPECT_EQ(alive, 4);
        list.Delete(0);
        EXPECT_EQ(alive, 3);
        Counted* two = list[0];
        // Extract gives ownership back without destroying: the count falls to 2 but three objects
        // live on.
        std::unique_ptr<Counted> taken = list.Extract(two);
        ASSERT_EQ(taken.get(), two);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(alive, 3);
        EXPECT_EQ(list.Extract(two), nullptr);
        list.Insert(0, std::move(taken));
        list.Move(0, 2);
        EXPECT_EQ(Values(list), (std::vector<int>{3, 4, 2}));
        EXPECT_EQ(list.Remove(list[1]), 1);
        EXPECT_EQ(alive, 2);
        // The new object brings the counter to 3, and destroying the replaced one brings it back
        // to 2.
        list.Put(0, std::make_unique<Counted>(9, &alive));
        EXPECT_EQ(Values(list), (std::vector<int>{9, 2}));
        EXPECT_EQ(alive, 2);
        EXPECT_THROW(list.Get(2), EListError);
    }
    EXPECT_EQ(alive, 0);
}
