// Fuzzes the CSV price-list reader: encodings, byte-order marks, quotes, delimiters, Ctrl-Z,
// numbers and copies.
#include "fuzz_common.h"
#include "pricelist_fuzz.h"

#include <QDir>
#include <unistd.h>

namespace {
QString inputPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    inputPath = QDir::tempPath() + QStringLiteral("/csv-fuzz-%1.csv").arg(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::readPriceList(inputPath, data, size);
    return 0;
}
