// Writes, into the file named by its argument, the C++ source of the tables of
// text/cp932_tables.h, made from this system's iconv at build time: for
// every character of the Basic Multilingual Plane its CP932 bytes (and the
// double-byte ones of the three-byte UTF-8 characters again, as they lie in
// memory), and for every CP932 byte and byte pair its character. The direct conversions
// between UTF-8 and CP932 read these tables, so that they follow iconv's
// rule without loading its module at run time (text/text_converter_test.cc
// holds them to iconv over every character). Fails when iconv gives a
// character that the tables cannot hold. Beyond the plane, iconv gives no
// character a CP932 form, and drops one range of them (the tag characters)
// without a trace: that range is written too.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

constexpr uint16_t NoCharacter = 0xFFFF;
constexpr uint16_t LeadByte = 0xFFFE;

size_t utf8Of(uint32_t point, char* out) {
    if (point < 0x80) {
        out[0] = static_cast<char>(point);
        return 1;
    }
    if (point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (point >> 6));
        out[1] = static_cast<char>(0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (point >> 12));
        out[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (point & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (point >> 18));
    out[1] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (point & 0x3F));
    return 4;
}

// Converts `count` bytes whole: the bytes put out, -1 at bytes that are no
// character or have no form, -2 when they are the start of one cut short.
long convertWhole(iconv_t descriptor, const char* bytes, size_t count, char* out, size_t room) {
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    char* put = out;
    size_t putLeft = room;
    if (iconv(descriptor, &in, &inLeft, &put, &putLeft) == static_cast<size_t>(-1))
        return errno == EINVAL ? -2 : -1;
    if (iconv(descriptor, nullptr, nullptr, &put, &putLeft) == static_cast<size_t>(-1)) return -1;
    return put - out;
}

// The one character of UTF-8 `bytes` as a code point, or -1.
long onePoint(const unsigned char* bytes, long length) {
    if (length == 1 && bytes[0] < 0x80) return bytes[0];
    if (length == 2 && (bytes[0] & 0xE0) == 0xC0) return ((bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F);
    if (length == 3 && (bytes[0] & 0xF0) == 0xE0)
        return ((bytes[0] & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F);
    return -1;
}

// The tables go in a section of their own, after the other constants, so
// that a program that does not look in them does not have their pages
// mapped along with the constants it reads (the system maps pages around
// each one that is read).
void printTable(const char* name, const uint16_t* table) {
    std::printf("__attribute__((section(\"cp932_tables\"))) const uint16_t %s[0x10000] = {\n", name);
    for (uint32_t i = 0; i < 0x10000; i += 16) {
        for (uint32_t j = 0; j < 16; ++j) std::printf("%s0x%04X,", j == 0 ? "" : " ", table[i + j]);
        std::printf("\n");
    }
    std::printf("};\n");
}

uint16_t toCp932[0x10000];
uint16_t toUnicode[0x10000];
uint16_t doubleByte[0x10000];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::freopen(argv[1], "w", stdout) == nullptr) {
        std::fprintf(stderr, "usage: make_cp932_tables OUTPUT.cc\n");
        return 1;
    }
    iconv_t fromUnicode = iconv_open("CP932", "UTF-8");
    iconv_t fromCp932 = iconv_open("UTF-8", "CP932");
    if (fromUnicode == reinterpret_cast<iconv_t>(-1) || fromCp932 == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "make_cp932_tables: iconv converts no CP932 here\n");
        return 1;
    }
    uint32_t droppedFirst = 1, droppedLast = 0;
    char utf8[8];
    char out[16];
    for (uint32_t point = 0; point < 0x110000; ++point) {
        if (point >= 0xD800 && point < 0xE000) {
            if (point < 0x10000) toCp932[point] = NoCharacter;
            continue;
        }
        long got = convertWhole(fromUnicode, utf8, utf8Of(point, utf8), out, sizeof out);
        auto bytes = reinterpret_cast<const unsigned char*>(out);
        uint16_t value = NoCharacter;
        if (got == 1)
            value = bytes[0];
        else if (got == 2 && bytes[0] >= 0x81)
            value = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
        else if (got > 2) {
            std::fprintf(stderr, "make_cp932_tables: U+%04X gives %ld bytes of CP932\n", point, got);
            return 1;
        }
        if (point >= 0x10000 && got == 0) {
            if (droppedFirst > droppedLast) droppedFirst = point;
            else if (droppedLast + 1 != point) {
                std::fprintf(stderr, "make_cp932_tables: a second range of dropped characters at U+%04X\n", point);
                return 1;
            }
            droppedLast = point;
            continue;
        }
        if (got == 0 || (point >= 0x10000 && got > 0)) {
            std::fprintf(stderr, "make_cp932_tables: U+%04X gives %ld bytes the tables cannot hold\n", point, got);
            return 1;
        }
        if (point < 0x10000) toCp932[point] = value;
    }
    for (uint32_t i = 0; i < 0x10000; ++i) toUnicode[i] = NoCharacter;
    for (uint32_t first = 0; first < 0x100; ++first) {
        char single = static_cast<char>(first);
        long got = convertWhole(fromCp932, &single, 1, out, sizeof out);
        if (got == -2) {
            toUnicode[first] = LeadByte;
            for (uint32_t second = 0; second < 0x100; ++second) {
                char pair[2] = {single, static_cast<char>(second)};
                long length = convertWhole(fromCp932, pair, 2, out, sizeof out);
                if (length < 0) continue;
                long point = onePoint(reinterpret_cast<const unsigned char*>(out), length);
                if (first < 0x81 || point < 0 || point >= LeadByte) {
                    std::fprintf(stderr, "make_cp932_tables: %02X %02X gives no one character the tables hold\n",
                                 first, second);
                    return 1;
                }
                toUnicode[first << 8 | second] = static_cast<uint16_t>(point);
            }
        } else if (got > 0) {
            long point = onePoint(reinterpret_cast<const unsigned char*>(out), got);
            if (point < 0 || point >= LeadByte) {
                std::fprintf(stderr, "make_cp932_tables: %02X gives no one character the tables hold\n", first);
                return 1;
            }
            toUnicode[first] = static_cast<uint16_t>(point);
        }
    }
    // The quick way's table: the double-byte forms of the three-byte
    // characters, as they lie in memory (lead byte first on this
    // little-endian machine); 0 for every other code point.
    for (uint32_t point = 0x800; point < 0x10000; ++point) {
        uint16_t form = toCp932[point];
        if (form != NoCharacter && form > 0xFF) doubleByte[point] = static_cast<uint16_t>(form >> 8 | form << 8);
    }
    std::printf("// Made by tools/make_cp932_tables.cc from the system's iconv at build time.\n");
    std::printf("#include \"text/cp932_tables.h\"\n\n");
    printTable("UnicodeToCp932", toCp932);
    printTable("ThreeByteToDoubleByte", doubleByte);
    printTable("Cp932ToUnicode", toUnicode);
    std::printf("const uint32_t DroppedFirst = 0x%X;\nconst uint32_t DroppedLast = 0x%X;\n", droppedFirst,
                droppedLast);
    iconv_close(fromUnicode);
    iconv_close(fromCp932);
    return std::fclose(stdout) == 0 ? 0 : 1;
}
