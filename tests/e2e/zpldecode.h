// Reads the printer data of a ZPL label printer, as the thermal test queue's backend keeps it,
// back into pictures of the labels, knowing nothing of dravelin: graphics downloaded with ~DG
// (or sent inline with ^GFA) in ZPL's run-length compressed hex, placed by ^FO/^XG inside a
// ^XA ... ^XZ format. A label this reader could not draw whole (text fields, boxes, barcodes
// drawn by the printer) is an error, never a half-drawn picture.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <stdexcept>
#include <vector>

namespace zpl {

// Malformed printer data, or a command this reader does not draw; what() says which.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Label {
    // Format_Grayscale8, one pixel a dot: 0 where the printer burns a dot, 255 where the label
    // stays blank. As wide as ^PW (wider graphics are cut there, as the printer cuts them) and as
    // long as ^LL; without them as far as the graphics reach. Not turned by ^POI.
    QImage image;
    int printWidth = -1;   // ^PW in dots; -1 when the format sets none
    int labelLength = -1;  // ^LL in dots; -1 when the format sets none
    int quantity = 1;      // ^PQ: how many times the printer prints the label
    bool inverted = false; // ^POI: the printer feeds the label out upside down
};

// Every format (^XA ... ^XZ) that places a graphic, in the order printed. Formats that only
// set the printer up or delete a stored graphic are not labels. Throws Error.
std::vector<Label> decode(const QByteArray& data);

// One graphic's data as ~DG and ^GFA carry it: `totalBytes` bytes in rows of `bytesPerRow`,
// written as hex digits, plain or compressed (G-Y and g-z repeat counts before a digit, ','
// and '!' fill the rest of a row with 0 or 1 dots, ':' repeats the row before). An image as
// in Label, bytesPerRow * 8 dots wide. Throws Error.
QImage decodeGraphic(QByteArrayView data, int totalBytes, int bytesPerRow);

// Whether the printer burns the dot at (x, y); false outside the image.
bool printed(const QImage& image, int x, int y);

// Along row y, between the first and the last printed dot in [fromX, toX) (toX < 0: to the
// image's end), the lengths of the alternating printed and blank runs, starting with a printed
// one; empty when the row has no printed dot there. Throws std::out_of_range for a row outside
// the image.
std::vector<int> runs(const QImage& image, int y, int fromX = 0, int toX = -1);

} // namespace zpl
