/*
 * Checks how script values behave: numbers read from text and written to it, loose, strict and
 * ordered comparison, the table that keeps its order, and the decoding and escaping of text. Many
 * cases are rows that a loop puts through one check. The table tests instead carry state from step
 * to step, so the order of their statements matters.
 */
#include "core/Table.h"
#include "core/Trace.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

TEST(Number, IsWrittenAsEcmaScriptWritesIt) {
    // Plain digits serve below 1e21 and down to 0.000001; the rows past either end take an
    // exponent, with a plus sign for large numbers.
    const std::pair<double, const char16_t*> cases[] = {
        {-0.0, u"0"},
        {0.1 + 0.2, u"0.30000000000000004"},
        {1e21, u"1e+21"},
        {1e20, u"100000000000000000000"},
        {1e-7, u"1e-7"},
        {0.000001, u"0.000001"},
        {kNaN, u"NaN"},
        {-kInfinity, u"-Infinity"},
        {123456789012345680000.0, u"123456789012345680000"},
        {5e-324, u"5e-324"},
        {-1.5e300, u"-1.5e+300"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(numberToText(number), QString::fromUtf16(text));
}

TEST(Number, HasThreeReadings) {
    // `whole` must use up the entire text, while `decimal` and `integer` take the start that fits:
    // "1.2.3" gives NaN, 1.2 and 1. With "0x1F", `decimal` stops after the 0.
    const struct {
        QStringView text;
        double whole, decimal, integer;
    } cases[] = {
        {u"", 0, kNaN, kNaN},
        {u" 12 ", 12, 12, 12},
        {u"10px", kNaN, 10, 10},
        {u"0x1F", 31, 0, 31},
        {u"-0x10", kNaN, 0, -16},
        {u"0x", kNaN, 0, kNaN},
        {u"1.2.3", kNaN, 1.2, 1},
        {u".5e1", 5, 5, kNaN},
        {u"1e", kNaN, 1, 1},
        {u"010", 10, 10, 10},
        {u".", kNaN, kNaN, kNaN},
        {u"-Infinity", -kInfinity, -kInfinity, kNaN},
        {u" 0x1F ", 31, 0, 31},
        {u"infinity", kNaN, kNaN, kNaN},
        {u"+Infinity", kInfinity, kInfinity, kNaN},
        {u"Infinityx", kNaN, kInfinity, kNaN},
        {u"\uFEFF\u30007\u2028", 7, 7, 7},
        {u"\u00857", kNaN, kNaN, kNaN},
        {u"\t\n\v\f\r\u00A0-0", 0, 0, 0},
    };
    for (const auto& [text, whole, decimal, integer] : cases) {
        SCOPED_TRACE(text.toString().toStdString());
        // NaN is unequal to itself, so results are compared as text, where NaN matches NaN.
        EXPECT_EQ(numberToText(textToNumber(text)), numberToText(whole));
        EXPECT_EQ(numberToText(parseFloat(text)), numberToText(decimal));
        EXPECT_EQ(numberToText(parseInt(text)), numberToText(integer));
    }
}

TEST(Number, WrapsAt32Bits) {
    EXPECT_EQ(toUint32(-1), 4294967295u);
    EXPECT_EQ(toInt32(4294967296.0 * 3 + 5.9), 5);
    // 2^31 wraps to the smallest int, spelt as a subtraction because 2147483648 does not fit an
    // int.
    EXPECT_EQ(toInt32(2147483648.0), -2147483647 - 1);
    EXPECT_EQ(toInt32(kNaN), 0);
    EXPECT_EQ(toInt32(1e300), 0);
}

TEST(Value, ComparesAsScriptsExpect) {
    const Value list = List{{1}};
    // Strict equality of lists and tables goes by identity: `list` equals itself, but two fresh
    // empty tables differ.
    const struct {
        Value a, b;
        bool loosely, strictly;
    } cases[] = {
        {nullptr, {}, true, false}, {nullptr, 0, false, false},       {u"1", 1, true, false},
        {u"", false, true, false},  {kNaN, kNaN, false, false},       {list, u"1", true, false},
        {list, list, true, true},   {Table(), Table(), false, false},
    };
    for (const auto& [a, b, loosely, strictly] : cases) {
        EXPECT_EQ(looselyEquals(a, b), loosely) << testing::PrintToString(a);
        EXPECT_EQ(a == b, strictly) << testing::PrintToString(a);
    }
    // Two texts compare by their units; anything else, a date included, as numbers.
    using Order = std::partial_ordering;
    const Value date = std::make_shared<Date>(10), later = std::make_shared<Date>(9e9);
    // "10" comes before "9" as text, yet is greater than the number 9. U+1F600 starts with the
    // surrogate D83D, which is below FF21, so the order of units is not that of code points.
    const struct {
        Value a, b;
        Order order;
    } orders[] = {
        {u"10", u"9", Order::less},
        {u"10", 9, Order::greater},
        {Value(), 1, Order::unordered},
        {nullptr, false, Order::equivalent},
        {u"", 0, Order::equivalent},
        {u"a", u"B", Order::greater},
        {u"\uFF21", u"\U0001F600", Order::greater},
        {true, u"0x1", Order::equivalent},
        {List{{2}}, u"10", Order::greater},
        {List{{2}}, 10, Order::less},
        {date, later, Order::less},
        {date, 10, Order::equivalent},
        {u"x", 1, Order::unordered},
        {Table(), Table(), Order::equivalent},
    };
    for (const auto& [a, b, order] : orders)
        EXPECT_TRUE(compare(a, b) == order) << testing::PrintToString(a);
    EXPECT_EQ(add(u"1", 2), Value(u"12"));
    EXPECT_EQ(add(true, nullptr), Value(1));
}

TEST(Table, KeepsOrderAndFindsEntriesAsItGrowsAndShrinks) {
    Table table;
    for (int i = 0; i < 100; ++i)
        table.set(QString::number(i), i);
    // Removal goes from the front, so the last key must still be found after each entry before it
    // goes.
    for (int i = 0; i < 95; ++i) {
        EXPECT_EQ(table.get(QString::number(99)), Value(99));
        EXPECT_TRUE(table.remove(QString::number(i)));
        EXPECT_FALSE(table.has(QString::number(i)));
    }
    table.set(u"96", u"changed");
    QStringList keys;
    for (const auto& entry : table)
        keys += entry.key;
    EXPECT_EQ(keys.join(u','), u"95,96,97,98,99"_s);
}

TEST(Table, ARefillEndsAsIfSetAfreshAndKeepsWhatIsUnchanged) {
    const auto keysOf = [](const Table& table) {
        QStringList keys;
        for (const auto& [key, value] : table)
            keys += key + u'=' + value.toString();
        return keys.join(u',');
    };
    // Joined at run time, the text has its own buffer, whose address shows below whether it was
    // copied.
    const QString shared = u"kept"_s + QString::number(1);
    const struct {
        std::vector<std::pair<QString, Value>> entries;
        QString result;
    } refills[] = {
        {{{u"a"_s, shared}, {u"b"_s, 1}}, u"a=kept1,b=1"_s},
        {{{u"a"_s, shared}, {u"b"_s, 2}}, u"a=kept1,b=2"_s},
        {{{u"b"_s, 3}, {u"a"_s, shared}, {u"b"_s, 4}}, u"b=4,a=kept1"_s},
        {{{u"b"_s, 5}}, u"b=5"_s},
        {{}, u""_s},
    };
    Table table;
    // One table goes through the rows, so each refill starts from the last result plus a stray
    // entry and class name. In the third row b is set twice: it keeps its first position but takes
    // the last value.
    for (const auto& [entries, result] : refills) {
        table.set(u"left by a handler", true);
        table.className = u"Left"_s;
        {
            Table::Refill refill(table);
            for (const auto& [key, value] : entries)
                refill.set(key, value);
        }
        EXPECT_EQ(keysOf(table), result);
        EXPECT_TRUE(table.className.isEmpty());
        EXPECT_FALSE(table.has(u"left by a handler"));
    }
    // A text that comes again is not copied again, and a large table keeps finding its keys.
    Table large;
    // Round 0 stores 0 under "19" and round 1 stores 19, so the checks below see whether the
    // second refill replaced the first.
    for (int round = 0; round < 2; ++round) {
        Table::Refill refill(large);
        for (int i = 0; i < 20; ++i)
            refill.set(QString::number(i), i == 7 ? Value(shared) : Value(i * round));
    }
    EXPECT_EQ(large.find(u"7")->asText()->constData(), shared.constData());
    EXPECT_EQ(large.get(u"19"), Value(19));
    EXPECT_EQ(large.size(), 20u);
}

TEST(Table, CloneIsDeepKeepsSharingAndDropsFunctions) {
    const Value inner = Table{{u"n", 1}};
    const Table copy =
        clone(Table{{u"a", inner}, {u"b", inner}, {u"f", Value::function([] { return 1; })}});
    inner.asTable()->set(u"n", 2);
    EXPECT_EQ(copy.get(u"a").asTable()->get(u"n"), Value(1));
    // Tables equal only themselves, so this holds only if `inner` was cloned once for both keys.
    EXPECT_EQ(copy.get(u"a"), copy.get(u"b"));
    EXPECT_FALSE(copy.has(u"f"));
}

TEST(Text, DecodesOnlyWhatIsWellFormed) {
    // The first percent sign in "%%20" has no two hex digits after it and stays; "%FF" has them
    // but is not UTF-8, so it stays too.
    EXPECT_EQ(decodePercent(u"%E3%81%82 100%%20%zz%FF"_s), u"あ 100% %zz%FF"_s);
    // The byte order mark is dropped. Unsplit, the literal would take the a as another digit of
    // \xBF.
    EXPECT_EQ(decodeUtf8("\xEF\xBB\xBF"
                         "a"),
              u"a"_s);
    EXPECT_THROW(decodeUtf8("\x82\xA0"), Error);
    EXPECT_THROW(decodeUtf8("a\xE3\x81"), Error);
}

TEST(Text, FromOutsideGoesOutOnLinesThatCannotPassForTheEnginesOwn) {
    // Each line after the first is marked "{+}", even an empty last one. Control characters are
    // spelt out, but a backslash already in the text is not doubled.
    const std::pair<QString, QStringList> cases[] = {
        {{}, {{}}},
        {u"a\n{E} b\n"_s, {u"a"_s, u"{+} {E} b"_s, u"{+} "_s}},
        {u"\r\x1b[2K\t\u0085\u2028\u202e\u2067あ\\x"_s,
         {u"\\x0D\\x1B[2K\\x09\\x85\\u2028\\u202E\\u2067あ\\x"_s}}};
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(outsiderLines(text), lines) << text.toStdString();
}

} // namespace
} // namespace kv
