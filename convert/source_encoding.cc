#include "convert/source_encoding.h"

bool isUtf8Text(const Utf8Scan& scan) {
    return scan.valid && scan.pending == 0 && scan.longSequence;
}
