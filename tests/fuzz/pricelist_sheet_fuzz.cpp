// Fuzzes the XLSX and ODS price-list readers: the zip container, its checksums and limits, the
// XML parts, shared texts, styles, repeated rows and cells, dates. The first byte chooses the
// format, so one corpus holds both.
#include "fuzz_common.h"
#include "pricelist_fuzz.h"

#include <QDir>
#include <unistd.h>

namespace {
QString xlsxPath;
QString odsPath;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    xlsxPath = QDir::tempPath() + QStringLiteral("/sheet-fuzz-%1.xlsx").arg(getpid());
    odsPath = QDir::tempPath() + QStringLiteral("/sheet-fuzz-%1.ods").arg(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    fuzz::readPriceList(data[0] % 2 == 0 ? xlsxPath : odsPath, data + 1, size - 1);
    return 0;
}
