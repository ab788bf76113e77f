// The direct conversions between UTF-8 and CP932 held to iconv itself:
// every code point, every CP932 byte and byte pair, the ways a text can be
// cut or broken, and long texts in pieces.
#include "text/cp932_utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Result {
    ConversionEnd end;
    size_t read;
    std::string text;
    bool operator==(const Result& other) const {
        return end == other.end && read == other.read && text == other.text;
    }
};

std::ostream& operator<<(std::ostream& out, const Result& result) {
    out << "end " << static_cast<int>(result.end) << ", read " << result.read << ", bytes";
    for (unsigned char byte : result.text) out << ' ' << std::hex << static_cast<int>(byte) << std::dec;
    return out;
}

std::string hexOf(const std::string& bytes) {
    std::string text;
    char part[4];
    for (unsigned char byte : bytes) {
        std::snprintf(part, sizeof part, "%02X ", byte);
        text += part;
    }
    return text;
}

// iconv's conversion of `bytes` as a whole text, its end told as the
// direct conversions tell it.
struct Iconv {
    iconv_t descriptor;
    Iconv(const char* to, const char* from) : descriptor(iconv_open(to, from)) {}
    ~Iconv() { iconv_close(descriptor); }
    Result convert(const std::string& bytes) {
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        char out[64];
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char* put = out;
        size_t putLeft = sizeof out;
        size_t done = iconv(descriptor, &in, &inLeft, &put, &putLeft);
        ConversionEnd end = done != static_cast<size_t>(-1) ? ConversionEnd::Whole
                            : errno == EINVAL               ? ConversionEnd::CutCharacter
                                                            : ConversionEnd::NoForm;
        return {end, static_cast<size_t>(in - bytes.data()), std::string(out, static_cast<size_t>(put - out))};
    }
};

using Step = ConversionStep (*)(const char*, size_t, char*, size_t);

Result direct(Step step, const std::string& bytes) {
    char out[64];
    ConversionStep got = step(bytes.data(), bytes.size(), out, sizeof out);
    return {got.end, got.read, std::string(out, got.written)};
}

std::string utf8Of(uint32_t point) {
    std::string text;
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | point >> 6);
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | point >> 12);
        text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | point >> 18);
        text += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
    return text;
}

// Every code point, the surrogates' encodings included, between ASCII
// letters, so that the character's own end and what follows it count: one
// letter on each side (the careful way), and eight (the quick way, taken
// where the input and the output have room for a word).
TEST(Cp932Utf8, EveryCodePointToCp932AsIconv) {
    Iconv iconvToCp932("CP932", "UTF-8");
    size_t converted = 0;
    for (uint32_t point = 0; point < 0x110000; ++point) {
        for (const char* side : {"z", "abcdefgh"}) {
            std::string text = side + utf8Of(point) + side;
            Result want = iconvToCp932.convert(text);
            Result got = direct(convertUtf8ToCp932, text);
            ASSERT_EQ(got, want) << "U+" << std::hex << point << " between " << side;
            if (want.end == ConversionEnd::Whole && side[1] == '\0') ++converted;
        }
    }
    // ASCII, the half-width kana and the double-byte characters: thousands.
    EXPECT_GT(converted, 7000u);
}

// Runs of three-byte characters, which the quick way takes five at a time
// (by vector instructions where the processor has them), then two: every
// code point at each of ten places of a run of "あ", and every byte value
// at each byte of a run's first five characters.
TEST(Cp932Utf8, ThreeByteRunsToCp932AsIconv) {
    Iconv iconvToCp932("CP932", "UTF-8");
    const std::string a = utf8Of(0x3042);
    auto runWith = [&a](size_t place, const std::string& character) {
        std::string text = "z";
        for (size_t i = 0; i < 12; ++i) text += i == place ? character : a;
        return text + "z";
    };
    for (uint32_t point = 0x800; point < 0x10000; ++point) {
        std::string character = utf8Of(point);
        for (size_t place = 0; place < 10; ++place) {
            std::string text = runWith(place, character);
            ASSERT_EQ(direct(convertUtf8ToCp932, text), iconvToCp932.convert(text))
                << "U+" << std::hex << point << std::dec << " at " << place;
        }
    }
    for (size_t at = 0; at < 15; ++at) {
        for (int value = 0; value < 0x100; ++value) {
            std::string text = runWith(0, a);
            text[1 + at] = static_cast<char>(value);
            ASSERT_EQ(direct(convertUtf8ToCp932, text), iconvToCp932.convert(text)) << hexOf(text);
        }
    }
}

// Every CP932 byte, and every byte after each lead byte, alone and then
// followed by an ASCII letter.
TEST(Cp932Utf8, EveryCp932ByteAndPairToUtf8AsIconv) {
    Iconv iconvToUtf8("UTF-8", "CP932");
    for (int first = 0; first < 0x100; ++first) {
        std::string one(1, static_cast<char>(first));
        ASSERT_EQ(direct(convertCp932ToUtf8, one), iconvToUtf8.convert(one)) << hexOf(one);
        ASSERT_EQ(direct(convertCp932ToUtf8, one + "z"), iconvToUtf8.convert(one + "z")) << hexOf(one);
        for (int second = 0; second < 0x100; ++second) {
            std::string two = one + static_cast<char>(second) + "z";
            ASSERT_EQ(direct(convertCp932ToUtf8, two), iconvToUtf8.convert(two)) << hexOf(two);
        }
    }
}

// Bytes that are no UTF-8, or a character cut short: every one- and
// two-byte text, and every three-byte one that begins a long sequence.
TEST(Cp932Utf8, BrokenAndCutUtf8AsIconv) {
    Iconv iconvToCp932("CP932", "UTF-8");
    for (int first = 0; first < 0x100; ++first) {
        std::string one(1, static_cast<char>(first));
        ASSERT_EQ(direct(convertUtf8ToCp932, one), iconvToCp932.convert(one)) << hexOf(one);
        for (int second = 0; second < 0x100; ++second) {
            std::string two = one + static_cast<char>(second);
            ASSERT_EQ(direct(convertUtf8ToCp932, two), iconvToCp932.convert(two)) << hexOf(two);
            if (first < 0xE0 || second < 0x80 || second > 0xBF) continue;
            for (int third = 0; third < 0x100; ++third) {
                std::string three = two + static_cast<char>(third);
                ASSERT_EQ(direct(convertUtf8ToCp932, three), iconvToCp932.convert(three)) << hexOf(three);
            }
        }
    }
}

// Every CP932 character in one text, there and back, in pieces of a
// small output room: the same bytes as iconv's, and each OutputFull stops
// before a character, never inside one.
TEST(Cp932Utf8, AllCharactersInPiecesAsIconv) {
    Iconv iconvToUtf8("UTF-8", "CP932");
    std::string cp932;
    for (int first = 0; first < 0x100; ++first) {
        std::string lead(1, static_cast<char>(first));
        Result alone = iconvToUtf8.convert(lead);
        if (alone.end == ConversionEnd::Whole) cp932 += lead;
        if (alone.end != ConversionEnd::CutCharacter) continue;
        for (int second = 0; second < 0x100; ++second) {
            std::string character = lead + static_cast<char>(second);
            if (iconvToUtf8.convert(character).end == ConversionEnd::Whole) cp932 += character;
        }
    }
    auto inPieces = [](Step step, const std::string& text, size_t room) {
        std::string out;
        std::vector<char> buffer(room);
        size_t at = 0;
        while (at < text.size()) {
            ConversionStep got = step(text.data() + at, text.size() - at, buffer.data(), room);
            out.append(buffer.data(), got.written);
            at += got.read;
            if (got.end != ConversionEnd::OutputFull) {
                EXPECT_EQ(got.end, ConversionEnd::Whole) << "at " << at;
                break;
            }
        }
        return out;
    };
    auto iconvWhole = [](const char* to, const char* from, const std::string& text) {
        iconv_t descriptor = iconv_open(to, from);
        std::string out(text.size() * 3, '\0');
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* put = out.data();
        size_t putLeft = out.size();
        EXPECT_NE(iconv(descriptor, &in, &inLeft, &put, &putLeft), static_cast<size_t>(-1));
        out.resize(out.size() - putLeft);
        iconv_close(descriptor);
        return out;
    };
    std::string utf8 = iconvWhole("UTF-8", "CP932", cp932);
    std::string back = iconvWhole("CP932", "UTF-8", utf8);
    for (size_t room : {size_t{5}, size_t{64}, size_t{16384}}) {
        EXPECT_EQ(inPieces(convertCp932ToUtf8, cp932, room), utf8) << "room " << room;
        EXPECT_EQ(inPieces(convertUtf8ToCp932, utf8, room), back) << "room " << room;
    }
}

}  // namespace
