/*
 * Checks how JSON text holding an "Items" list becomes a vector of records and how records become
 * text again. Most inputs pass through BothWays, which runs two readers on the same text, compares
 * their results and hands back the first, so a test need only examine one. Tests that expect
 * warnings count them in the log of a test::World, which must exist before the reading starts.
 */
#include <gtest/gtest.h>

#include "engine/json/JsonHelper.h"
#include "support/World.h"

namespace sample {

struct Inner {
    std::string name;
    int count = 0;
};
// The names listed here are the JSON keys, matched with their exact case: "Text" does not fill
// text.
JSON_RECORD(Inner, name, count)

struct Item {
    std::string text;
    int whole = 0;
    float seconds = 0;
    bool flag = false;
    std::vector<Inner> inner;
    std::vector<std::string> tags;
};
JSON_RECORD(Item, text, whole, seconds, flag, inner, tags)

}  // namespace sample

using engine::JsonHelper;
using sample::Item;

namespace {
// Both readers must agree: the fast one reads text, the nlohmann one reads parsed documents.
std::vector<Item> BothWays(const std::string& text) {
    auto fast = JsonHelper::FromJson<Item>(text);
    // The false turns off exceptions: text that can't be parsed gives a discarded value, which is
    // passed on to the second reader like any other.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    auto slow = JsonHelper::FromJsonValue<Item>(parsed);
    EXPECT_EQ(fast.size(), slow.size()) << text;
    // EXPECT_EQ above does not stop the function, so the shorter length bounds the loop when the
    // readers disagree on the count.
    for (size_t i = 0; i < std::min(fast.size(), slow.size()); ++i) {
        // The records have no operator==, so they are compared by their encoded text, which covers
        // nested records and lists too.
        EXPECT_EQ(JsonHelper::Encode(fast[i]), JsonHelper::Encode(slow[i])) << text;
    }
    return fast;
}
}  // namespace

TEST(JsonHelper, ReadsTheItemsListInOrderWithNestedRecords) {
    test::World world;
    auto items = BothWays(R"({"Items":[
        {"text":"Geografía","whole":3,"seconds":12.5,"flag":true,"inner":[{"name":"ñ","count":2}],"tags":["a","b"]},
        {"text":"Cine y Series"}]})");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "Geografía");
    EXPECT_EQ(items[0].whole, 3);
    EXPECT_FLOAT_EQ(items[0].seconds, 12.5f);
    EXPECT_TRUE(items[0].flag);
    ASSERT_EQ(items[0].inner.size(), 1u);
    EXPECT_EQ(items[0].inner[0].name, "ñ");
    EXPECT_EQ(items[0].inner[0].count, 2);
    EXPECT_EQ(items[0].tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(items[1].text, "Cine y Series");
}

TEST(JsonHelper, MissingMembersStayEmptyAndUnknownOnesAreIgnored) {
    test::World world;
    // The nested "extra" stands before "whole" on purpose: a reader has to skip the entire unknown
    // value to reach the 7.
    auto items = BothWays(R"({"Items":[{"Text":"wrong case","extra":{"deep":[1,2]},"whole":7}]})");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "");
    EXPECT_EQ(items[0].whole, 7);
    EXPECT_FALSE(items[0].flag);
    EXPECT_TRUE(items[0].inner.empty());
    EXPECT_TRUE(world.log().empty());
}

TEST(JsonHelper, AnIntegerFillsAFloatingField) {
    test::World world;
    auto items = BothWays(R"({"Items":[{"seconds":15}]})");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].seconds, 15.0f);
}

// One member of the wrong type must cost only that member: the record survives with the default in
// its place, and each reader logs the member's name.
TEST(JsonHelper, AMemberOfTheWrongTypeIsTreatedAsMissingAndLogged) {
    struct Case {
        const char* member;
        const char* json;
    };
    // Numbers are not bent to fit: 2.5 is not cut to 2, and 99999999999 is beyond the 2147483647 a
    // 32-bit int can hold. A null counts as a wrong type, and a single object does not stand in
    // for a list.
    const Case cases[] = {
        {"text", R"({"Items":[{"text":5,"whole":1}]})"},    {"whole", R"({"Items":[{"whole":"5"}]})"},
        {"whole", R"({"Items":[{"whole":2.5}]})"},          {"whole", R"({"Items":[{"whole":99999999999}]})"},
        {"flag", R"({"Items":[{"flag":"si"}]})"},           {"seconds", R"({"Items":[{"seconds":null}]})"},
        {"inner", R"({"Items":[{"inner":{"name":"x"}}]})"},
    };
    for (const Case& c : cases) {
        // A new world for each case starts with an empty log, so the count below belongs to this
        // case alone.
        test::World world;
        auto items = BothWays(c.json);
        ASSERT_EQ(items.size(), 1u) << c.json;
        Item expected;
        // Only the first case has a valid member beside the bad one, and its whole of 1 must still
        // be read. Comparing pointers is enough, as c refers to an element of cases.
        expected.whole = c.json == cases[0].json ? 1 : 0;
        EXPECT_EQ(JsonHelper::Encode(items[0]), JsonHelper::Encode(expected)) << c.json;
        // Two entries, one from each reader in BothWays.
        EXPECT_EQ(world.LogCount(std::string("\"") + c.member + "\""), 2u) << c.json;
    }
}

TEST(JsonHelper, BadValuesGiveNoRecordsAndAWarning) {
    // 100000 nested brackets: a reader that called itself for each one without a limit could run
    // out of stack.
    const std::string deep = R"({"Items":[)" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    // Besides broken text, the list holds valid JSON of the wrong shape: an array at the top,
    // "items" in lower case and an object where the list belongs. The byte 0xFF is never valid in
    // UTF-8.
    for (const std::string& text :
         {std::string(), std::string("not json"), std::string("[1,2]"), std::string(R"({"items":[]})"),
          std::string(R"({"Items":{}})"), std::string(R"({"Items":[)"), std::string("{\"Items\":[\"\xff\"]}"),
          deep}) {
        test::World world;
        EXPECT_TRUE(JsonHelper::FromJson<Item>(text).empty()) << text.substr(0, 20);
        // Only FromJson runs here, so one warning is expected, not the two that BothWays would
        // bring.
        EXPECT_EQ(world.LogCount("JSON value is not"), 1u) << text.substr(0, 20);
    }
}

TEST(JsonHelper, NonObjectElementsBecomeEmptyRecords) {
    test::World world;
    auto items = BothWays(R"({"Items":[1,{"whole":2}]})");
    ASSERT_EQ(items.size(), 2u);
    // The number 1 still takes up a place, so later records keep the index they have in the JSON
    // list.
    EXPECT_EQ(items[0].whole, 0);
    EXPECT_EQ(items[1].whole, 2);
}

TEST(JsonHelper, EncodesMembersInDeclarationOrderAndReadsThemBack) {
    test::World world;
    Item item{"¿Sí?", 4, 1.5f, true, {{"n", 1}}, {"t"}};
    const std::string text = JsonHelper::ToJson(std::vector<Item>{item});
    EXPECT_EQ(
        text,
        R"({"Items":[{"text":"¿Sí?","whole":4,"seconds":1.5,"flag":true,"inner":[{"name":"n","count":1}],"tags":["t"]}]})");
    auto back = JsonHelper::FromJson<Item>(text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(JsonHelper::Encode(back[0]), JsonHelper::Encode(item));
    // Decode takes a single bare object without the "Items" wrapper, and gives an empty result
    // when the text holds an array.
    auto plain = JsonHelper::Decode<sample::Inner>(R"({"name":"x","count":3})");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->count, 3);
    EXPECT_FALSE(JsonHelper::Decode<sample::Inner>("[]"));
}
