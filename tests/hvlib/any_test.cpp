#include "hvlib/any.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>

using any::CAny;

TEST(Any, IntegerPayloadIsAPlainLittleEndianWordAtOffset8)
{
    CAny v(static_cast<long long>(0x1122334455667788LL));
    unsigned char raw[16];
    std::memcpy(raw, &v, sizeof raw);
    EXPECT_EQ(raw[0], CAny::tag_int64);
    EXPECT_EQ(raw[8], 0x88);
    EXPECT_EQ(raw[15], 0x11);
    v.low32() = 7; // menu rows write the low word in place
    EXPECT_EQ(v.int64_value(), 0x1122334400000007LL);
}

TEST(Any, MoveEmptiesTheSourceAndCopyIsDeep)
{
    CAny::object_t members;
    members["name"] = CAny("slime");
    members["hp"] = CAny(12);
    CAny a(std::move(members));
    CAny b = a;
    CAny c = std::move(a);
    EXPECT_EQ(a.tag(), CAny::tag_empty);
    EXPECT_EQ(c["name"].string_value(), "slime");
    c.object_value()["name"] = CAny("bat");
    EXPECT_EQ(b["name"].string_value(), "slime") << "a copy shares nothing with its source";
    EXPECT_TRUE(c["missing"].empty());
    EXPECT_TRUE(c[std::size_t(0)].empty()) << "an object has no elements by index";

    CAny list(CAny::array_t{CAny(1), CAny(2.5f)});
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].real_value(), 2.5f);
    EXPECT_TRUE(list[2].empty());
}

TEST(Any, DoublesThatAFloatCannotHoldGoIntoAHolder)
{
    EXPECT_EQ(CAny(0.5).tag(), CAny::tag_real);
    const CAny d(0.1);
    ASSERT_EQ(d.tag(), CAny::tag_holder);
    ASSERT_NE(d.held<double>(), nullptr);
    EXPECT_EQ(*d.held<double>(), 0.1);
    const CAny copy = d;
    EXPECT_EQ(*copy.held<double>(), 0.1);
}

TEST(Any, Conversions)
{
    struct row_t {
        const char* what;
        CAny value;
        std::uint32_t bool_tag;
        bool as_bool;
    };
    const row_t rows[] = {
        {"non-zero integer", CAny(3), CAny::tag_bool, true},
        {"zero unsigned", CAny(0u), CAny::tag_bool, false},
        {"real 0.5", CAny(0.5f), CAny::tag_bool, true},
        {"real 0.49", CAny(0.49f), CAny::tag_bool, false},
        // Taken literally: only reals at least 0.5 are true, so negative ones are false.
        {"real -1", CAny(-1.0f), CAny::tag_bool, false},
        {"text true", CAny("true"), CAny::tag_bool, true},
        {"text 0", CAny("0"), CAny::tag_bool, false},
        {"text 12", CAny("12"), CAny::tag_bool, true},
        {"held double 0.7", CAny(0.7), CAny::tag_bool, true},
        {"text word", CAny("maybe"), CAny::tag_string, false},
        {"empty", CAny(), CAny::tag_empty, false},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        const CAny b = row.value.as_bool();
        EXPECT_EQ(b.tag(), row.bool_tag);
        if (b.tag() == CAny::tag_bool) {
            EXPECT_EQ(b.bool_value(), row.as_bool);
        }
    }

    EXPECT_EQ(CAny(true).as_float().real_value(), 1.0f);
    EXPECT_EQ(CAny("2.25").as_float().real_value(), 2.25f);
    EXPECT_EQ(CAny(0.1).as_float().real_value(), 0.1f);
    EXPECT_EQ(CAny::hold(std::string("x")).as_float().tag(), CAny::tag_holder) << "unconvertible values stay";

    EXPECT_EQ(CAny(-2.9f).as_int64().int64_value(), -2);
    EXPECT_EQ(CAny(" -15").as_int64().int64_value(), -15);
    EXPECT_EQ(CAny(1e300).as_int64().int64_value(), INT64_MAX) << "out-of-range reals saturate";
    EXPECT_EQ(CAny(true).as_int64().int64_value(), 1);
    EXPECT_EQ(CAny("abc").as_int64().tag(), CAny::tag_string);
}

TEST(Any, TextForm)
{
    EXPECT_EQ(hvdl_value_to_text(CAny(true)), "true");
    EXPECT_EQ(hvdl_value_to_text(CAny(-42)), "-42");
    EXPECT_EQ(hvdl_value_to_text(CAny(18446744073709551615ull)), "18446744073709551615");
    EXPECT_EQ(hvdl_value_to_text(CAny(0.1f)), "0.1");
    EXPECT_EQ(hvdl_value_to_text(CAny(0.1)), "0.1");
    EXPECT_EQ(hvdl_value_to_text(CAny("cell_a")), "cell_a");
    EXPECT_EQ(hvdl_value_to_text(CAny()), "");
}

TEST(Any, HeldTypeTextFromTheHolderName)
{
    const struct {
        const char* name;
        std::string holder_name, text;
    } cases[] = {
        {"blanks before '>' go", "any::CAny::typed_holder_t<std::vector<int, std::allocator<int> > >",
         "(std::vector<int, std::allocator<int>>)"},
        {"class and struct keywords go", "class any::CAny::typed_holder_t<class foo::Bar>", "(foo::Bar)"},
        {"struct keyword", "struct any::CAny::typed_holder_t<struct S>", "(S)"},
        {"keywords after other marks", "any::CAny::typed_holder_t<std::pair<class A,struct B> >", "(std::pair<A,B>)"},
        {"keyword after a parenthesis", "any::CAny::typed_holder_t<void (class A)>", "(void (A))"},
        {"keyword ending a longer word stays", "any::CAny::typed_holder_t<myclass x>", "(myclass x)"},
        {"keyword without a blank stays", "any::CAny::typed_holder_t<classX>", "(classX)"},
        {"a keyword right after a removed one stays", "any::CAny::typed_holder_t<class struct X>", "(struct X)"},
        {"a mark after a removed keyword leads the next", "any::CAny::typed_holder_t<class ,class X>", "(,X)"},
        {"all blanks after a keyword go", "any::CAny::typed_holder_t<class\t\nfoo>", "(foo)"},
        {"a byte above ASCII is no word character", "any::CAny::typed_holder_t<\351class X>", "(\351X)"},
        {"a keyword alone leaves nothing held", "any::CAny::typed_holder_t<class >", "(UNKNOWN)"},
        {"blanks between the parts", " \tany :: CAny\n:: typed_holder_t < int >  \v\f", "(int)"},
        {"blanks before a leading keyword", "  class  any::CAny::typed_holder_t<int>", "(int)"},
        {"an inner blank before '>'", "any::CAny::typed_holder_t<a >b>", "(a>b)"},
        {"the last '>' closes", "any::CAny::typed_holder_t<a> >", "(a>)"},
        {"a line end before the close", "any::CAny::typed_holder_t<int \n>", "(int)"},
        {"a blank alone", "any::CAny::typed_holder_t< >", "()"},
        {"a blank after a line end", "any::CAny::typed_holder_t<\n >", "()"},
        {"a blank before a line end", "any::CAny::typed_holder_t< \n>", "()"},
        {"a line end alone", "any::CAny::typed_holder_t<\n>", "(UNKNOWN)"},
        {"nothing held", "any::CAny::typed_holder_t<>", "(UNKNOWN)"},
        {"no close", "any::CAny::typed_holder_t<int", "(UNKNOWN)"},
        {"text after the close", "any::CAny::typed_holder_t<int> x", "(UNKNOWN)"},
        {"a line feed inside", "any::CAny::typed_holder_t<a\nb>", "(UNKNOWN)"},
        {"a carriage return inside", "any::CAny::typed_holder_t<a\rb>", "(UNKNOWN)"},
        {"another namespace", "other::CAny::typed_holder_t<int>", "(UNKNOWN)"},
        {"a longer namespace name", "xany::CAny::typed_holder_t<int>", "(UNKNOWN)"},
        {"not a typed holder", "any::CAny::holder_t", "(UNKNOWN)"},
        {"empty", "", "(UNKNOWN)"},
        {"a mangled name", "i", "(UNKNOWN)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(held_type_text(c.holder_name), c.text);
    }
}
