// The camp's pre-shared objects: owned from the first line of their constructor, and nothing
// left behind when that constructor throws.
#include "base/object.h"
#include "camp/util/pre_shared_creator.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using halvex::pre_shared::enable_pre_shared_from_this;

int destroyed = 0;
std::weak_ptr<void> seen_while_built;

struct fails_after_sharing_t : enable_pre_shared_from_this<fails_after_sharing_t> {
    std::shared_ptr<fails_after_sharing_t> held;
    fails_after_sharing_t()
    {
        held = shared_from_this();
        seen_while_built = held;
        throw std::runtime_error("refused");
    }
    ~fails_after_sharing_t() { ++destroyed; }
};

struct plain_t {
    int value;
    explicit plain_t(int v) : value(v) {}
    ~plain_t() { ++destroyed; }
};

// A menu family: the weak self lives in the base, the object is made as the derived class.
struct base_menu_t : enable_pre_shared_from_this<base_menu_t> {
    std::shared_ptr<base_menu_t> self_at_construction;
    base_menu_t() : self_at_construction(shared_from_this()) {}
    virtual ~base_menu_t() = default;
};
struct derived_menu_t : base_menu_t {
    std::weak_ptr<base_menu_t> seen;
    derived_menu_t() : seen(weak_from_this()) {}
};

struct self_first_t : enable_pre_shared_from_this<self_first_t> {
    std::weak_ptr<self_first_t> given;
    int value;
    self_first_t(const std::shared_ptr<self_first_t>& self, int v) : given(self), value(v) {}
};

// Makes an object of the same family before its own base is built.
struct family_node_t;
struct maker_t {
    std::shared_ptr<family_node_t> other;
    explicit maker_t(bool make);
};
struct family_node_t : maker_t, enable_pre_shared_from_this<family_node_t> {
    explicit family_node_t(bool make) : maker_t(make) {}
};
maker_t::maker_t(bool make)
{
    if (make) other = halvex::make_pre_shared<family_node_t>(false);
}

} // namespace

TEST(PreShared, AThrowingConstructorLeavesNothingAndRunsNoDestructor)
{
    destroyed = 0;
    EXPECT_THROW(halvex::make_pre_shared<fails_after_sharing_t>(), std::runtime_error);
    EXPECT_EQ(destroyed, 0) << "the destructor ran for an object that was never complete";
    EXPECT_TRUE(seen_while_built.expired()) << "the half-built object is still held";
}

TEST(PreShared, AnObjectWithoutAWeakSelfIsOwnedNormally)
{
    destroyed = 0;
    {
        auto made = halvex::make_pre_shared<plain_t>(7);
        EXPECT_EQ(made->value, 7);
        EXPECT_EQ(made.use_count(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(PreShared, ADerivedClassFindsItsSelfInItsBase)
{
    auto made = halvex::make_pre_shared<derived_menu_t>();
    EXPECT_EQ(made->shared_from_this().get(), static_cast<base_menu_t*>(made.get()));
    EXPECT_EQ(made->self_at_construction.get(), made->shared_from_this().get()) << "the base's constructor saw no self";
    EXPECT_EQ(made->seen.lock().get(), made->shared_from_this().get());
    made->self_at_construction.reset();
    std::weak_ptr<derived_menu_t> watch = made;
    made.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(PreShared, TheCampCreatorHandsTheConstructorItsOwner)
{
    auto made = halvex::camp::make_pre_shared_object<self_first_t>(3);
    EXPECT_EQ(made->given.lock(), made);
    EXPECT_EQ(made->shared_from_this(), made);
    EXPECT_EQ(made->value, 3);
    EXPECT_EQ(made.use_count(), 1) << "the constructor's argument was kept";
}

TEST(PreShared, AnObjectMadeBeforeTheBaseDoesNotTakeTheOuterSelf)
{
    auto outer = halvex::make_pre_shared<family_node_t>(true);
    ASSERT_TRUE(outer->other);
    EXPECT_EQ(outer->shared_from_this(), outer);
    EXPECT_EQ(outer->other->shared_from_this(), outer->other);
}
