#include "text/text_converter.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>
#include <cstring>

#include "text/cp932_utf8.h"
#include "text/sjis.h"

namespace {

const iconv_t NoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr char Unknown = '?';

iconv_t descriptor(const TextConverter& converter) { return static_cast<iconv_t>(converter.handle); }

// Back to the initial shift state, so that every text starts there.
void resetState(const TextConverter& converter) {
    iconv(descriptor(converter), nullptr, nullptr, nullptr, nullptr);
}

bool isUtf8Name(const char* name) { return strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0; }
bool isCp932Name(const char* name) { return strcasecmp(name, "CP932") == 0; }

// The bytes of the source's character at `bytes` that a Substitute skips.
size_t sourceCharacterWidth(const TextConverter& converter, const char* bytes, size_t left) {
    return converter.fromCp932 && left >= 2 && isLeadByte(static_cast<unsigned char>(bytes[0])) ? 2 : 1;
}

}  // namespace

int16_t openConverter(TextConverter& converter, const char* to, const char* from) {
    closeConverter(converter);
    if (strcasecmp(to, from) == 0) {
        converter.identity = true;
        return 0;
    }
    converter.fromCp932 = isCp932Name(from);
    if (isCp932Name(to) && isUtf8Name(from)) {
        converter.direct = DirectConversion::Utf8ToCp932;
        return 0;
    }
    if (converter.fromCp932 && isUtf8Name(to)) {
        converter.direct = DirectConversion::Cp932ToUtf8;
        return 0;
    }
    iconv_t opened = iconv_open(to, from);
    if (opened == NoDescriptor) {
        converter = TextConverter{};
        return -1;
    }
    converter.handle = opened;
    return 0;
}

void closeConverter(TextConverter& converter) {
    if (converter.handle != nullptr) iconv_close(descriptor(converter));
    converter = TextConverter{};
}

bool converterOpen(const TextConverter& converter) {
    return converter.identity || converter.direct != DirectConversion::None || converter.handle != nullptr;
}

namespace {

ConversionStep directStep(const TextConverter& converter, const char* bytes, size_t count, char* out,
                          size_t room) {
    return converter.direct == DirectConversion::Utf8ToCp932 ? convertUtf8ToCp932(bytes, count, out, room)
                                                             : convertCp932ToUtf8(bytes, count, out, room);
}

// convertText by the tables: the same ends and policies as through iconv.
bool convertDirectly(const TextConverter& converter, const char* bytes, size_t count, std::string& out,
                     MissingCharacter policy) {
    const size_t start = out.size();
    bool whole = true;
    while (count > 0) {
        size_t at = out.size();
        size_t room = count * 3 + 16;  // at most three bytes a byte either way
        out.resize(at + room);
        ConversionStep step = directStep(converter, bytes, count, out.data() + at, room);
        out.resize(at + step.written);
        bytes += step.read;
        count -= step.read;
        if (step.end == ConversionEnd::Whole || step.end == ConversionEnd::OutputFull) continue;
        whole = false;
        if (policy == MissingCharacter::Refuse) {
            out.resize(start);
            return false;
        }
        if (policy == MissingCharacter::Stop) return false;
        size_t width = sourceCharacterWidth(converter, bytes, count);
        bytes += width;
        count -= width;
        out += Unknown;
    }
    return whole;
}

}  // namespace

bool convertText(TextConverter& converter, const char* bytes, size_t count, std::string& out,
                 MissingCharacter policy) {
    if (converter.identity) {
        out.append(bytes, count);
        return true;
    }
    if (converter.direct != DirectConversion::None)
        return convertDirectly(converter, bytes, count, out, policy);
    if (converter.handle == nullptr) return false;
    const size_t start = out.size();
    bool whole = true;
    resetState(converter);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    while (inLeft > 0) {
        // Room for the rest at four bytes a byte; a text that needs more
        // comes round again (E2BIG).
        size_t at = out.size();
        size_t room = inLeft * 4 + 16;
        out.resize(at + room);
        char* put = out.data() + at;
        size_t putLeft = room;
        size_t done = iconv(descriptor(converter), &in, &inLeft, &put, &putLeft);
        int cause = errno;
        out.resize(out.size() - putLeft);
        if (done != static_cast<size_t>(-1) || cause == E2BIG) continue;
        whole = false;
        resetState(converter);
        if (policy == MissingCharacter::Refuse) {
            out.resize(start);
            return false;
        }
        if (policy == MissingCharacter::Stop) return false;
        size_t width = sourceCharacterWidth(converter, in, inLeft);
        in += width;
        inLeft -= width;
        out += Unknown;
    }
    resetState(converter);
    return whole;
}

ConversionStep convertSome(TextConverter& converter, const char* bytes, size_t count, char* out,
                           size_t room) {
    if (converter.identity) {
        size_t taken = count < room ? count : room;
        std::memcpy(out, bytes, taken);
        return {taken, taken, taken < count ? ConversionEnd::OutputFull : ConversionEnd::Whole};
    }
    if (converter.direct != DirectConversion::None) return directStep(converter, bytes, count, out, room);
    if (converter.handle == nullptr) return {0, 0, ConversionEnd::NoForm};
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    char* put = out;
    size_t putLeft = room;
    size_t done = iconv(descriptor(converter), &in, &inLeft, &put, &putLeft);
    int cause = errno;
    ConversionStep step{static_cast<size_t>(in - bytes), static_cast<size_t>(put - out),
                        ConversionEnd::Whole};
    if (done == static_cast<size_t>(-1))
        step.end = cause == E2BIG    ? ConversionEnd::OutputFull
                   : cause == EINVAL ? ConversionEnd::CutCharacter
                                     : ConversionEnd::NoForm;
    return step;
}
