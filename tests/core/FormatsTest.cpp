/*
 * Pins down the binary and text formats byte by byte, in both directions. Encoders are compared
 * with fixed bytes and decoders are fed their own output, foreign forms and damaged or oversized
 * input, which has to end in an Error. The hex and sample helpers supply the data; limits are
 * tested at the exact size and one below it.
 */
#include "core/Amf3.h"
#include "core/Compression.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Zip.h"
#include "core/ZipDirectory.h"
#include "support/Packing.h"
#include "support/Printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace kv {
namespace {

// fromHex skips characters that are not hex digits, so the spaces in the test data only group the
// bytes.
QByteArray hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

// Lines of square numbers, so sample(3) is 0, 1 and 4, each with a line feed. They are multiplied
// in 64 bits because an int would overflow from 46341 on, and the longest sample goes to 99999.
QByteArray sample(int lines) {
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += QByteArray::number(qint64(i) * i) + '\n';
    return bytes;
}

TEST(ByteStream, IsBigEndianAndNeverCutsARecord) {
    ByteWriter out;
    out.writeText(u"あ");
    out.writeFloat(1.5);
    out.writeI32(-2);
    // Each あ takes 3 bytes in UTF-8, so this makes 65538, more than the two-byte length can hold
    // (65535). The next check shows that the refused text left nothing behind.
    EXPECT_THROW(out.writeText(QString(21846, u'あ')), Error);
    EXPECT_EQ(out.bytes(), hex("0003 e38182 3fc00000 fffffffe"));

    ByteReader in(out.bytes());
    EXPECT_EQ(in.readText(), u"あ"_s);
    EXPECT_EQ(in.readFloat(), 1.5);
    // Four bytes remain and a double needs eight. A failed read must not move the position, or
    // readI32 below would not find its -2.
    EXPECT_THROW(in.readDouble(), Error);
    EXPECT_THROW(in.readBytes(-1), Error);
    EXPECT_EQ(in.readI32(), -2);
}

TEST(Amf3, MatchesBytesWorkedOutByHand) {
    // Used several times below, to see that a repeated object is written as a reference and not
    // again.
    const Value shared = Table{{u"a", 1}};
    Table point{{u"x", 1}};
    point.className = u"P"_s;
    // Integers have 29 bits with a sign: -0x10000000 is the lowest that fits, and 0x10000000 is
    // one too many and turns into a double. Lengths are doubled with the low bit set, so four
    // items give 09, while a clear low bit marks a reference: the second あ is 00. Empty text is
    // never referenced and stays 01.
    const std::pair<Value, const char*> cases[] = {
        {Value(), "00"},
        {nullptr, "01"},
        {true, "03"},
        {127, "04 7f"},
        {128, "04 8100"},
        {0x4000, "04 818000"},
        {0x200000, "04 80c08000"},
        {-1, "04 ffffffff"},
        {-0x10000000, "04 c0808000"},
        {0x10000000, "05 41b0000000000000"},
        {-0.0, "05 8000000000000000"},
        {List{{u"あ", u"", u"あ", u""}}, "09 09 01 0607e38182 0601 0600 0601"},
        {List{{shared, Table{{u"a", 2}}, shared}},
         "09 07 01 0a0b01 0361 0401 01 0a01 00 0402 01 0a02"},
        {List{{point, point}}, "09 05 01 0a13 0350 0378 0401 0a01 0401"},
        {Table{{u"", 1}, {u"f", Value::function([] { return 1; })}}, "0a13 01 01 0401"},
        {List{.items = {1}, .named = shared.asTable()}, "09 03 0361 0401 01 0401"},
        {List{{-1}, List::Kind::IntVector, true}, "0d 03 01 ffffffff"},
        {List{{4294967295}, List::Kind::UintVector}, "0e 03 00 ffffffff"},
        {List{{1}, List::Kind::DoubleVector}, "0f 03 00 3ff0000000000000"},
        {List{{nullptr}, List::Kind::ObjectVector, false, u"*"_s}, "10 03 00 032a 01"},
        {List{{hex("ab"), shared, shared}}, "09 07 01 0c03ab 0a0b01 0361 0401 01 0a04"},
        {std::make_shared<Date>(2), "08 01 4000000000000000"},
        {std::make_shared<Xml>(u"<a/>"_s), "0b 09 3c612f3e"},
    };
    for (const auto& [value, digits] : cases) {
        EXPECT_EQ(toAmf3(value), hex(digits));
        // Comparing the bytes after a round trip also covers class names, list kinds and shared
        // references, which a comparison of values could miss.
        EXPECT_EQ(toAmf3(fromAmf3(hex(digits))), hex(digits));
        // The encoding has no spare byte at its end, so losing the last one always cuts a value
        // short.
        EXPECT_THROW(fromAmf3(hex(digits).chopped(1)), Error) << digits;
    }
    // Forms that only others write: sealed and dynamic members together, and a dictionary.
    EXPECT_EQ(stringifyJson(fromAmf3(hex("0a1b 01 0361 0401 0362 02 01"))),
              uR"({"a":1,"b":false})"_s);
    // The dictionary's one key is the integer 7, which becomes text because JSON has no other
    // keys.
    EXPECT_EQ(stringifyJson(fromAmf3(hex("11 03 00 0407 03"))), uR"({"7":true})"_s);
}

TEST(Amf3, RefusesHostileInput) {
    // Each array holds the one before it: flat in the file, deep in memory.
    QByteArray chain = hex("09 8401 01");
    chain += hex("09 01 01");
    // The outer array of 256 items is object 0 and the empty one object 1, so array i refers to
    // the one just before it. A reference is i doubled, in groups of seven bits: 1 gives 80 02,
    // and 64 gives 81 00.
    for (int i = 1; i < 256; ++i)
        chain += hex("09 03 01 09") + char(0x80 | i >> 6) + char(i << 1 & 0x7F);
    // Among them are a text reference with no text to refer to, lengths far beyond the input, an
    // array that holds itself (09 00 points at object 0) and 100,000 nested arrays.
    for (const QByteArray& bytes :
         {hex("12 01"), hex("06 00"), hex("0a 05"), hex("0a 07 01"), hex("0c ffffffff"),
          hex("09 ffffffff 01"), hex("09 03 01 0900"), hex("090301").repeated(100000), chain})
        EXPECT_THROW(fromAmf3(bytes), Error) << bytes.left(8).toHex().constData();
}

TEST(Json, KeepsOrderAndEcmaScriptsSpelling) {
    // An undefined member disappears, but in a list it becomes null so that later items keep their
    // index. NaN is null too, and the slash is not escaped.
    EXPECT_EQ(stringifyJson(Table{
                  {u"z", List{{1e21, kNaN, Value()}}}, {u"gone", Value()}, {u"a\"", u"あ\n/"}}),
              uR"({"z":[1e+21,null,null],"a\"":"あ\n/"})"_s);
    // A bare value with blanks around it is a complete document.
    EXPECT_EQ(parseJson(u" \"\\u3042\" "), Value(u"あ"));
    EXPECT_EQ(stringifyJson(parseJson(uR"({"a": [0.5, true, {}]})")), uR"({"a":[0.5,true,{}]})"_s);
    // The last text would exhaust the stack of a parser without a limit on depth.
    for (const QString& text : {u""_s, u"1,2"_s, u"1],[2"_s, u"{a:1}"_s, QString(100000, u'[')})
        EXPECT_THROW(parseJson(text), Error);
}

TEST(Compression, ReadsWhatOthersWriteAndRefusesDamage) {
    // Fixed streams that all unpack to abc, so reading is tested apart from what compress writes.
    const std::pair<Compression, const char*> kinds[] = {
        {Compression::Zlib, "789c4b4c4a0600024d0127"},
        {Compression::Deflate, "4b4c4a0600"},
        {Compression::Lzma, "5d00008000ffffffffffffffff00309888a44a8e9ffff6638000"}};
    const QByteArray text = sample(20000);
    for (const auto& [kind, abc] : kinds) {
        EXPECT_EQ(uncompress(hex(abc), kind), "abc");
        EXPECT_EQ(uncompress(compress({}, kind), kind), "");
        const QByteArray packed = compress(text, kind);
        // The last argument is the largest size allowed: the exact size passes, and one byte less
        // is refused.
        EXPECT_EQ(uncompress(packed, kind, text.size()), text);
        EXPECT_THROW(uncompress(packed, kind, text.size() - 1), Error);
        EXPECT_THROW(uncompress(packed.left(packed.size() / 2), kind), Error);
        // No input at all is damage, unlike the packed form of empty data two checks above.
        EXPECT_THROW(uncompress({}, kind), Error);
    }
}

TEST(Zip, IsWrittenInMemoryAndReadFromSeveralThreads) {
    const QByteArray text = sample(100000);
    ZipWriter writer;
    // finish on an empty writer gives a valid archive, and the writer can go on taking entries.
    EXPECT_TRUE(ZipReader(writer.finish()).names().isEmpty());
    writer.add(u"栞/1.sd"_s, "old");
    writer.add(u"empty"_s, {});
    // The later content wins, but the name keeps its first place in the list and appears once.
    writer.add(u"栞/1.sd"_s, text);
    const QTemporaryDir folder;
    replaceFile(folder.filePath(u"a.zip"_s), writer.finish());

    const ZipReader reader(folder.filePath(u"a.zip"_s));
    EXPECT_EQ(reader.names(), (QStringList{u"栞/1.sd"_s, u"empty"_s}));
    EXPECT_EQ(reader.read(u"empty"_s), "");
    EXPECT_THROW(reader.read(u"absent"_s), Error);
    // The entry unpacks to far more than the 1000 bytes allowed here.
    EXPECT_THROW(reader.read(u"栞/1.sd"_s, 1000), Error);
    // Declared after reader and text, so the threads are joined before either is destroyed. All
    // four read through the same reader.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { EXPECT_EQ(reader.read(u"栞/1.sd"_s), text); });
}

TEST(Zip, RefusesDamage) {
    ZipWriter writer;
    writer.add(u"a"_s, sample(1000));
    QByteArray bytes = writer.finish();
    EXPECT_THROW(ZipReader{QByteArray()}, Error);
    EXPECT_THROW(ZipReader{bytes.chopped(10)}, Error);
    EXPECT_THROW(ZipReader{u"/absent.zip"_s}, Error);
    // Flips one bit well past the entry's header, inside its packed data.
    bytes[500] = char(bytes[500] ^ 1);
    EXPECT_THROW(ZipReader(bytes).read(u"a"_s), Error);
}

// An entry is read in blocks no larger than asked, and one that yields more than it declares is
// stopped within its first block. A directory is judged without inflating anything.
TEST(Zip, ListsItsDirectoryAndStreamsAnEntryInBlocks) {
    const QByteArray text = sample(100000);
    ZipWriter writer;
    writer.add(u"栞/1.sd"_s, text);
    writer.add(u"folder/"_s, {});
    writer.add(u"empty"_s, {});
    const QByteArray archive = writer.finish();
    // The second argument caps the unpacked sizes taken together; the text fills it exactly, since
    // the other two entries are empty.
    const ZipListing listing = listZip(archive, text.size());
    // Stops the test here if the count is wrong, because the entries are indexed next.
    ASSERT_EQ(listing.entries.size(), 3u);
    EXPECT_EQ(listing.entries[0].name, u"栞/1.sd"_s);
    EXPECT_EQ(listing.entries[0].size, std::uint64_t(text.size()));
    EXPECT_EQ(listing.total, std::uint64_t(text.size()));
    EXPECT_THROW(listZip(archive, text.size() - 1), Error);
    EXPECT_THROW(listZip(archive.chopped(1), text.size()), Error);

    const auto bytes = std::make_shared<const QByteArray>(archive);
    ZipEntryStream stream(bytes, listing.entries[0]);
    QByteArray read;
    // An empty block marks the end. A block is appended only after its size has been checked.
    for (QByteArray block; !(block = stream.next(4096)).isEmpty(); read += block)
        EXPECT_LE(block.size(), 4096);
    EXPECT_EQ(read, text);
    EXPECT_EQ(ZipEntryStream(bytes, listing.entries[2]).next(4096), "");

    ZipRecord lying = zipRecord("a", QByteArray(3 << 20, 'a'));
    // Changed after the record was built, so the data still unpacks to 3 MiB while both headers
    // declare 1000 bytes. listZip accepts that, as it goes by the declared size.
    lying.size = 1000;
    const QByteArray lyingArchive = withDirectory(localEntry(lying), {{lying, 0}});
    ZipEntryStream tooLong(std::make_shared<const QByteArray>(lyingArchive),
                           listZip(lyingArchive, 1000).entries[0]);
    EXPECT_THROW(tooLong.next(1 << 20), Error);
}

TEST(Files, SayThatTheDiskIsFull) {
    try {
        // On Linux a write to this device fails as if no space were left.
        appendFile(u"/dev/full"_s, "x");
        // Reached only if the write seemed to succeed.
        ADD_FAILURE();
    } catch (const Error& failure) {
        // Caught by hand in order to compare the whole message, path included.
        EXPECT_EQ(failure.message(), u"/dev/full: ディスクがいっぱいです"_s);
    }
}

} // namespace
} // namespace kv
