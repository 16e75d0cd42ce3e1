/*
 * Turns ZPL printer data into pictures of labels. decode reads the bytes one command at a time.
 * Downloaded graphics go into a name-keyed table that lasts across formats, and a Format stays
 * open between ^XA and ^XZ, holding the home and field offsets and one Placement for each ^XG or
 * ^GFA. At ^XZ, compose burns those placements onto a blank image. decodeGraphic expands one
 * graphic's run-length hex row by row, while printed and runs read finished images back; every
 * malformed or undrawable input ends in an Error raised by fail.
 */
#include "zpldecode.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <string>

namespace zpl {

namespace {

// Bounds that no label printer comes near; printer data beyond them is broken, and the
// bounds keep a broken size from asking for gigabytes.
constexpr int kMaxDots = 32000;        // along either side of a label or graphic
// 2^26 dots caps a Grayscale8 image at 64 MiB, one byte per dot; kMaxArea / 8 also bounds a
// graphic's total bytes, since each byte carries 8 dots.
constexpr qint64 kMaxArea = 1LL << 26; // dots of one label or graphic
constexpr int kMaxMagnification = 10;  // ^XG's own limit

// Every error goes through here, so callers only ever see zpl::Error; [[noreturn]] lets them skip
// a return after it.
[[noreturn]] void fail(const std::string& what) {
    throw Error(what);
}

bool isSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// Returns -1 for anything but a hex digit; decodeGraphic relies on this to tell digits apart from
// repeat counts (G-Y, g-z) and row marks.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Size is checked before allocating: 32000 x 32000 passes the side test but fails the area test,
// because 1,024,000,000 > 2^26. Filling with 255 makes every dot blank, so drawing only ever
// writes 0.
QImage blank(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxDots || height > kMaxDots ||
        qint64(width) * height > kMaxArea) {
        fail("a label or graphic of " + std::to_string(width) + " x " + std::to_string(height) +
             " dots");
    }
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull()) {
        fail("no memory for " + std::to_string(width) + " x " + std::to_string(height) + " dots");
    }
    image.fill(255);
    return image;
}

// One command: its prefix and two-letter code ("^XA", "~DG") and everything up to the next
// command, which for ~DG and ^GF includes the graphic's data.
struct Command {
    QByteArray name;
    // Raw bytes after the three-byte name up to the next '^' or '~', whitespace and graphic data
    // included.
    QByteArray params;
    // Offset of the prefix byte in the whole job, used only in error messages.
    qsizetype at = 0;

    std::string where() const { return name.toStdString() + " at byte " + std::to_string(at); }
    // The first `count` comma-separated fields, the rest (data) left in the last one.
    QList<QByteArray> fields(int count) const {
        QList<QByteArray> out;
        qsizetype from = 0;
        while (out.size() < count - 1) {
            const qsizetype comma = params.indexOf(',', from);
            if (comma < 0) {
                break;
            }
            out << params.mid(from, comma - from);
            from = comma + 1;
        }
        out << params.mid(from);
        return out;
    }
    // Field `index` as a whole number in [min, max]; `fallback` when absent or empty.
    int number(const QList<QByteArray>& f, int index, int fallback, int min, int max) const {
        // An empty or missing field counts as absent, so "^XGDOT" and "^XGDOT,," both get the
        // fallback magnification.
        if (index >= f.size() || f[index].trimmed().isEmpty()) {
            return fallback;
        }
        bool ok = false;
        const int value = f[index].trimmed().toInt(&ok);
        if (!ok || value < min || value > max) {
            fail(where() + ": '" + f[index].trimmed().toStdString() + "' is not a number from " +
                 std::to_string(min) + " to " + std::to_string(max));
        }
        return value;
    }
};

// "CUPS.GRF" and "R:CUPS.GRF" name the same stored graphic: R: and .GRF are ZPL's defaults.
QByteArray graphicName(const Command& c, QByteArray name) {
    // Example: " cups " becomes "CUPS", then "R:CUPS", then "R:CUPS.GRF". A wildcard such as
    // "R:*.GRF" comes through unchanged, and so does any name that already has an extension.
    name = name.trimmed().toUpper();
    if (!name.contains(':')) {
        name.prepend("R:");
    }
    const qsizetype colon = name.indexOf(':');
    if (name.indexOf('.', colon) < 0) {
        name += ".GRF";
    }
    // A dot right after the drive colon, as in "R:.GRF", leaves no name at all.
    if (name.indexOf('.', colon) == colon + 1) {
        fail(c.where() + ": a graphic without a name");
    }
    return name;
}

// x and y are label dots already including the home offset; mx and my repeat each source dot that
// many times across and down.
struct Placement {
    QImage graphic;
    int x = 0;
    int y = 0;
    int mx = 1;
    int my = 1;
};

// State of the one open ^XA; the home offset lasts until ^XZ, while ^FS resets the field origin.
struct Format {
    Label label;
    std::vector<Placement> placed;
    int homeX = 0;
    int homeY = 0;
    int fieldX = 0;
    int fieldY = 0;
};

// Without ^PW or ^LL, the label reaches as far as the farthest magnified graphic. The reach is
// capped at kMaxDots + 1 so that blank rejects it instead of the int overflowing. Example: DOT at
// home 2,1 plus ^FO3,1 with magnification 2,3 covers columns 5-6 and rows 2-4.
Label compose(Format& f) {
    int width = f.label.printWidth;
    int height = f.label.labelLength;
    qint64 reachX = 0;
    qint64 reachY = 0;
    for (const Placement& p : f.placed) {
        reachX = std::max(reachX, p.x + qint64(p.graphic.width()) * p.mx);
        reachY = std::max(reachY, p.y + qint64(p.graphic.height()) * p.my);
    }
    if (width < 0) {
        width = int(std::min<qint64>(reachX, kMaxDots + 1));
    }
    if (height < 0) {
        height = int(std::min<qint64>(reachY, kMaxDots + 1));
    }
    Label label = f.label;
    label.image = blank(width, height);
    for (const Placement& p : f.placed) {
        for (int gy = 0; gy < p.graphic.height(); ++gy) {
            const uchar* src = p.graphic.constScanLine(gy);
            for (int gx = 0; gx < p.graphic.width(); ++gx) {
                // Blank source dots are skipped, so they never clear ink an earlier placement put
                // there.
                if (src[gx] >= 128) {
                    continue;
                }
                // Dots are burnt, never taken back: overlapping fields add up.
                for (int dy = 0; dy < p.my; ++dy) {
                    const qint64 y = p.y + qint64(gy) * p.my + dy;
                    // Dots past ^LL are dropped; rows only grow with dy, so the rest of this dot's
                    // rows are out too.
                    if (y >= height) {
                        break;
                    }
                    uchar* dst = label.image.scanLine(int(y));
                    for (int dx = 0; dx < p.mx; ++dx) {
                        const qint64 x = p.x + qint64(gx) * p.mx + dx;
                        // Dots past ^PW are cut off, as a printer cuts them.
                        if (x < width) {
                            dst[x] = 0;
                        }
                    }
                }
            }
        }
    }
    return label;
}

// Commands that draw what this reader cannot (text, boxes, printer-made barcodes, stored
// formats and images) or that change how the rest is read or placed.
bool undrawable(const Command& c) {
    static const QList<QByteArray> names = {"^FD", "^FV", "^FT", "^FR", "^GB", "^GC", "^GD", "^GE",
                                            "^GS", "^IM", "^IL", "^DF", "^XF", "^CC", "~CC", "^CD",
                                            "~CD", "^CT", "~CT", "~DY", "~DB", "~DU", "~DT"};
    if (names.contains(c.name)) {
        return true;
    }
    if (c.name.startsWith("^B") && c.name != "^BY") {
        return true;
    }
    const QByteArray p = c.params.trimmed().toUpper();
    // ^MU passes only when empty or in dots, ^LS only with a zero shift, and ^LR and ^PM only when
    // not Y.
    return (c.name == "^MU" && !p.isEmpty() && !p.startsWith('D')) ||
           (c.name == "^LR" && p.startsWith('Y')) || (c.name == "^PM" && p.startsWith('Y')) ||
           (c.name == "^LS" && !p.isEmpty() && p.toInt() != 0);
}

} // namespace

// Example with 5 bytes per row, so 10 digits: "GAI0JFH8" is G=1 'A', I=3 '0', J=4 'F', H=2 '8',
// which gives A000FFFF88.
QImage decodeGraphic(QByteArrayView data, int totalBytes, int bytesPerRow) {
    if (bytesPerRow <= 0 || totalBytes <= 0 || totalBytes % bytesPerRow != 0) {
        fail("a graphic of " + std::to_string(totalBytes) + " bytes cannot have rows of " +
             std::to_string(bytesPerRow) + " bytes");
    }
    const int rows = totalBytes / bytesPerRow;
    if (qint64(bytesPerRow) * 8 > kMaxDots) {
        fail("a graphic row of " + std::to_string(bytesPerRow) + " bytes");
    }
    QImage image = blank(bytesPerRow * 8, rows);
    // Two hex digits per byte, four dots per digit.
    const int digits = bytesPerRow * 2;
    std::vector<int> row(digits, 0);
    std::vector<int> previous;
    int filled = 0; // hex digits of the current row so far
    int done = 0;   // rows finished
    // Counts before one digit add up: "zgJ7" is 400 + 20 + 4 = 424 sevens.
    int count = 0;  // pending repeat count, 0 when none
    qsizetype at = 0;
    const auto where = [&] { return "graphic data at byte " + std::to_string(at); };
    // Bits run from most significant first (8 >> bit), so 'A' = 1010 draws "#.#."; only 0 is
    // written, because blank already filled the row with 255.
    const auto finishRow = [&] {
        if (done == rows) {
            fail(where() + ": more than the " + std::to_string(rows) + " rows declared");
        }
        uchar* line = image.scanLine(done);
        for (int i = 0; i < digits; ++i) {
            for (int bit = 0; bit < 4; ++bit) {
                if (row[i] & (8 >> bit)) {
                    line[i * 4 + bit] = 0;
                }
            }
        }
        // Kept for ':', which copies the last finished row, including one ended by ',' or '!'.
        previous = row;
        filled = 0;
        ++done;
    };
    for (; at < data.size(); ++at) {
        const char c = data[at];
        if (isSpace(c)) {
            continue;
        }
        if ((c >= 'G' && c <= 'Y') || (c >= 'g' && c <= 'z')) {
            // G..Y stand for 1..19; g..z stand for 20..400 in steps of 20.
            count += c <= 'Y' ? c - 'F' : 20 * (c - 'f');
            // A run is written for one row; one that outgrows it is broken.
            if (filled + count > digits) {
                fail(where() + ": a run of " + std::to_string(count) + " digits from digit " +
                     std::to_string(filled) + " of a " + std::to_string(digits) + "-digit row");
            }
            continue;
        }
        if (const int value = hexValue(c); value >= 0) {
            // A digit with no count stands for itself once; the count is used up by that digit.
            const int n = count > 0 ? count : 1;
            count = 0;
            std::fill_n(row.begin() + filled, n, value);
            filled += n;
            if (filled == digits) {
                finishRow();
            }
            continue;
        }
        // A count must be followed by a digit, so one before ',', '!', ':' or any other byte is
        // broken.
        if (count > 0) {
            fail(where() + ": a repeat count before '" + std::string(1, c) + "'");
        }
        if (c == ',' || c == '!') {
            // 15 sets all four dots of each remaining digit; a ',' or '!' at the very start of a
            // row makes a whole blank or whole printed row.
            std::fill(row.begin() + filled, row.end(), c == ',' ? 0 : 15);
            finishRow();
        } else if (c == ':') {
            // ':' must stand at a row boundary, and a row must exist before it.
            if (filled != 0) {
                fail(where() + ": ':' in the middle of a row");
            }
            if (previous.empty()) {
                fail(where() + ": ':' repeats a row before the first");
            }
            row = previous;
            finishRow();
        } else {
            fail(where() + ": unexpected byte " + std::to_string(int(uchar(c))));
        }
    }
    // Leftover digits or a dangling count mean the data stopped partway through a row.
    if (count > 0 || filled != 0) {
        fail(where() + ": the data ends in the middle of a row");
    }
    if (done != rows) {
        fail("graphic data: " + std::to_string(done) + " of " + std::to_string(rows) + " rows");
    }
    return image;
}

std::vector<Label> decode(const QByteArray& data) {
    std::vector<Label> labels;
    // Downloads from ~DG stay here across formats until ^ID deletes them, so a graphic can be
    // recalled in any later format.
    QHash<QByteArray, QImage> stored;
    std::optional<Format> format;

    const auto inFormat = [&](const Command& c) -> Format& {
        if (!format) {
            fail(c.where() + " outside a ^XA ... ^XZ format");
        }
        return *format;
    };
    // The position is taken when the graphic is placed, so a later ^LH or ^FO does not move it.
    const auto place = [&](const Command& c, const QImage& graphic, int mx, int my) {
        Format& f = inFormat(c);
        f.placed.push_back({graphic, f.homeX + f.fieldX, f.homeY + f.fieldY, mx, my});
    };

    qsizetype i = 0;
    while (i < data.size()) {
        if (isSpace(data[i])) {
            ++i;
            continue;
        }
        if (data[i] != '^' && data[i] != '~') {
            fail("stray byte " + std::to_string(int(uchar(data[i]))) + " at byte " +
                 std::to_string(i));
        }
        // Fewer than three bytes left cannot hold a prefix and a two-letter code.
        if (i + 2 >= data.size()) {
            fail("a command cut short at byte " + std::to_string(i));
        }
        Command c;
        c.at = i;
        c.name = data.mid(i, 3).toUpper();
        qsizetype end = i + 3;
        // A '^' or '~' always starts a new command, so graphic data cannot contain either;
        // "FF^FFF" splits into two commands.
        while (end < data.size() && data[end] != '^' && data[end] != '~') {
            ++end;
        }
        c.params = data.mid(i + 3, end - i - 3);
        i = end;

        // Checked first, so an undrawable command fails even outside a format.
        if (undrawable(c)) {
            fail(c.where() + ": this reader draws graphics only");
        }
        if ((c.name == "^XA" || c.name == "^XZ" || c.name == "^FS") &&
            !c.params.trimmed().isEmpty()) {
            fail(c.where() + ": stray bytes after the command");
        }
        if (c.name == "^XA") {
            if (format) {
                fail(c.where() + ": a format inside a format");
            }
            format.emplace();
        } else if (c.name == "^XZ") {
            Format& f = inFormat(c);
            // A format that places nothing, such as one holding only ^ID, gives no label.
            if (!f.placed.empty()) {
                labels.push_back(compose(f));
            }
            format.reset();
        } else if (c.name == "~DG") {
            const auto f = c.fields(4);
            if (f.size() < 4) {
                fail(c.where() + ": expected name,total,bytes per row,data");
            }
            // Total bytes stay within kMaxArea / 8 and bytes per row within kMaxDots / 8 = 4000,
            // so decodeGraphic's multiplications cannot overflow.
            const int total = c.number(f, 1, -1, 1, int(kMaxArea / 8));
            const int perRow = c.number(f, 2, -1, 1, kMaxDots / 8);
            try {
                stored[graphicName(c, f[0])] = decodeGraphic(f[3], total, perRow);
            } catch (const Error& e) {
                // Error messages from decodeGraphic get this command's position added in front.
                fail(c.where() + ": " + e.what());
            }
        } else if (c.name == "^GF") {
            const auto f = c.fields(5);
            if (f.size() < 5) {
                fail(c.where() + ": expected type,bytes,total,bytes per row,data");
            }
            if (f[0].trimmed().toUpper() != "A") {
                fail(c.where() + ": only ASCII hex graphics (^GFA) are read");
            }
            const int total = c.number(f, 2, -1, 1, int(kMaxArea / 8));
            const int perRow = c.number(f, 3, -1, 1, kMaxDots / 8);
            // A ^GF outside a format is reported as such, before any error in its data.
            inFormat(c);
            QImage graphic;
            try {
                graphic = decodeGraphic(f[4], total, perRow);
            } catch (const Error& e) {
                fail(c.where() + ": " + e.what());
            }
            place(c, graphic, 1, 1);
        } else if (c.name == "^XG") {
            const auto f = c.fields(3);
            // Without commas, fields(3) returns just the name, and both magnifications fall back
            // to 1.
            const QByteArray name = graphicName(c, f[0]);
            const int mx = c.number(f, 1, 1, 1, kMaxMagnification);
            const int my = c.number(f, 2, 1, 1, kMaxMagnification);
            const auto found = stored.constFind(name);
            if (found == stored.cend()) {
                fail(c.where() + ": no graphic " + name.toStdString() + " was downloaded");
            }
            place(c, *found, mx, my);
        } else if (c.name == "^ID") {
            // The normalised name is read as a wildcard, so "R:*.GRF" deletes every stored R:
            // graphic with the .GRF extension; erase returns the next entry, which keeps the loop
            // valid.
            const QByteArray name = graphicName(c, c.params);
            const QRegularExpression pattern(
                QRegularExpression::wildcardToRegularExpression(QString::fromLatin1(name)));
            for (auto it = stored.begin(); it != stored.end();) {
                it = pattern.match(QString::fromLatin1(it.key())).hasMatch() ? stored.erase(it)
                                                                             : std::next(it);
            }
        } else if (c.name == "^FO") {
            Format& f = inFormat(c);
            const auto p = c.fields(3);
            f.fieldX = c.number(p, 0, 0, 0, kMaxDots);
            f.fieldY = c.number(p, 1, 0, 0, kMaxDots);
        } else if (c.name == "^FS") {
            Format& f = inFormat(c);
            // After ^FS, a ^XG without its own ^FO lands at the label home.
            f.fieldX = f.fieldY = 0;
        } else if (c.name == "^LH") {
            Format& f = inFormat(c);
            const auto p = c.fields(2);
            f.homeX = c.number(p, 0, 0, 0, kMaxDots);
            f.homeY = c.number(p, 1, 0, 0, kMaxDots);
        } else if (c.name == "^PW") {
            inFormat(c).label.printWidth = c.number(c.fields(1), 0, -1, 1, kMaxDots);
        } else if (c.name == "^LL") {
            inFormat(c).label.labelLength = c.number(c.fields(2), 0, -1, 1, kMaxDots);
        } else if (c.name == "^PQ") {
            // Only the first field of "^PQ3, 0, 0, N" is read.
            inFormat(c).label.quantity = c.number(c.fields(4), 0, 1, 1, 99999999);
        } else if (c.name == "^PO") {
            const QByteArray p = c.params.trimmed().toUpper();
            if (p != "N" && p != "I") {
                fail(c.where() + ": orientation '" + p.toStdString() + "'");
            }
            inFormat(c).label.inverted = p == "I";
        }
        // Anything else sets up the printer (speed, darkness, media) and draws nothing.
    }
    // A job cut off before ^XZ fails rather than losing its last label without notice.
    if (format) {
        fail("the data ends inside a ^XA ... ^XZ format");
    }
    return labels;
}

// Any dot darker than mid-gray counts as printed; the Grayscale8 path reads the byte directly
// instead of converting through pixel().
bool printed(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return false;
    }
    if (image.format() == QImage::Format_Grayscale8) {
        return image.constScanLine(y)[x] < 128;
    }
    return qGray(image.pixel(x, y)) < 128;
}

// Example: "..##.###..#.." gives first = 2 and last = 10, which yields runs 2, 1, 3, 2, 1.
std::vector<int> runs(const QImage& image, int y, int fromX, int toX) {
    if (y < 0 || y >= image.height()) {
        throw std::out_of_range("row " + std::to_string(y) + " of an image of " +
                                std::to_string(image.height()));
    }
    // Any toX that is negative or past the image means the image's end.
    if (toX < 0 || toX > image.width()) {
        toX = image.width();
    }
    fromX = std::max(fromX, 0);
    int first = fromX;
    while (first < toX && !printed(image, first, y)) {
        ++first;
    }
    int last = toX - 1;
    // On a row with no ink, first reaches toX and last ends at first - 1, so the loop below never
    // runs and the result is empty.
    while (last >= first && !printed(image, last, y)) {
        --last;
    }
    std::vector<int> out;
    for (int x = first; x <= last;) {
        const bool ink = printed(image, x, y);
        int n = 0;
        while (x <= last && printed(image, x, y) == ink) {
            ++n;
            ++x;
        }
        out.push_back(n);
    }
    return out;
}

} // namespace zpl
