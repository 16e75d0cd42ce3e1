#!/usr/bin/python3
"""Writes into the folder given the hostile and unusual price lists the import must refuse or
read right: workbooks that unpack to far more than they weigh (a whitespace bomb, a giant
shared text, a giant cell, ten million shared texts, ten million nested elements, a row
repeated a thousand million times, spaces multiplied in a cell), a zip entry whose checksum
does not match, dates outside the calendar, formulas without a stored value, UTF-16 text, a
Ctrl-Z inside a CSV file and empty ones. The zip files are put together here by hand, so
that the repeated parts are deflated once and repeated, and a file of a few hundred
kilobytes stands for gigabytes."""
import os
import struct
import sys
import zlib

MB = 1 << 20
SHEET_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


class Part:
    """A zip entry: its deflated bytes, the CRC and size of what they unpack to."""

    def __init__(self, name, data=b"", repeat=None, tail=b"", crc=None):
        packer = zlib.compressobj(6, zlib.DEFLATED, -15)
        raw = packer.compress(data) + packer.flush(zlib.Z_FULL_FLUSH)
        check = zlib.crc32(data)
        size = len(data)
        if repeat:
            unit, count = repeat
            # After a full flush the packer starts afresh, so one unit packs to the same
            # bytes every time.
            block = packer.compress(unit) + packer.flush(zlib.Z_FULL_FLUSH)
            raw += block * count
            for _ in range(count):
                check = zlib.crc32(unit, check)
            size += len(unit) * count
        raw += packer.compress(tail) + packer.flush()
        check = zlib.crc32(tail, check)
        size += len(tail)
        self.name = name.encode()
        self.raw = raw
        self.crc = check if crc is None else crc
        self.size = size


def write_zip(path, parts):
    local = b""
    central = b""
    for p in parts:
        offset = len(local)
        header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, p.crc, len(p.raw),
                             p.size, len(p.name), 0)
        local += header + p.name + p.raw
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, p.crc,
                               len(p.raw), p.size, len(p.name), 0, 0, 0, 0, 0,
                               offset) + p.name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(parts), len(parts), len(central),
                      len(local), 0)
    with open(path, "wb") as f:
        f.write(local + central + end)


def xlsx(path, sheet, shared=None, styles=None, sheet_crc=None):
    """A workbook of one sheet "List1"; `sheet` and `shared` are Parts' arguments."""
    rels = (f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/'
            f'package/2006/relationships"><Relationship Id="rId1" Type="{REL_NS}/worksheet" '
            f'Target="worksheets/sheet1.xml"/></Relationships>')
    book = (f'<?xml version="1.0"?><workbook xmlns="{SHEET_NS}" xmlns:r="{REL_NS}"><sheets>'
            f'<sheet name="List1" sheetId="1" r:id="rId1"/></sheets></workbook>')
    parts = [Part("[Content_Types].xml", b'<?xml version="1.0"?><Types/>'),
             Part("xl/workbook.xml", book.encode()),
             Part("xl/_rels/workbook.xml.rels", rels.encode()),
             Part("xl/worksheets/sheet1.xml", crc=sheet_crc, **sheet)]
    if shared:
        parts.append(Part("xl/sharedStrings.xml", **shared))
    if styles:
        parts.append(Part("xl/styles.xml", styles.encode()))
    write_zip(path, parts)


def sheet_xml(rows):
    return (f'<?xml version="1.0"?><worksheet xmlns="{SHEET_NS}"><sheetData>{rows}'
            f'</sheetData></worksheet>').encode()


def inline(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


HEAD = f'<?xml version="1.0"?><worksheet xmlns="{SHEET_NS}"><sheetData>'.encode()
TAIL = b"</sheetData></worksheet>"
HEADER_ROW = f'<row r="1">{inline("A1", "Kód")}{inline("B1", "Cena")}</row>'
# Style 1 shows a date, as a spreadsheet program saves a typed date.
DATE_STYLES = (f'<?xml version="1.0"?><styleSheet xmlns="{SHEET_NS}"><cellXfs count="2">'
               '<xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>')

ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')
ODS_HEAD = (f'<?xml version="1.0"?><office:document-content {ODS_NS}><office:body>'
            '<office:spreadsheet><table:table table:name="List1">').encode()
ODS_TAIL = b"</table:table></office:spreadsheet></office:body></office:document-content>"


def ods(path, content):
    write_zip(path, [Part("mimetype", b"application/vnd.oasis.opendocument.spreadsheet"),
                     Part("content.xml", **content)])


def ods_row(*texts):
    cells = "".join(f'<table:table-cell office:value-type="string"><text:p>{t}</text:p>'
                    "</table:table-cell>" for t in texts)
    return f"<table:table-row>{cells}</table:table-row>"


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    out = lambda name: os.path.join(folder, name)
    row2 = f'<row r="2">{inline("A2", "1")}{inline("B2", "10")}</row>'

    # 1 GB of blanks between two rows.
    xlsx(out("whitespace-bomb.xlsx"),
         {"data": HEAD + HEADER_ROW.encode(), "repeat": (b" " * MB, 1024),
          "tail": row2.encode() + TAIL})
    # One shared text of 256 MB.
    xlsx(out("giant-shared-string.xlsx"),
         {"data": sheet_xml(HEADER_ROW + '<row r="2"><c r="A2" t="s"><v>0</v></c></row>')},
         {"data": f'<?xml version="1.0"?><sst xmlns="{SHEET_NS}"><si><t>'.encode(),
          "repeat": (b"A" * 1000 + b"<!---->", 256 * 1000), "tail": b"</t></si></sst>"})
    # One cell of 256 MB, its text split by comments, as one run of text is refused sooner.
    xlsx(out("giant-cell.xlsx"),
         {"data": HEAD + (HEADER_ROW + '<row r="2"><c r="A2" t="inlineStr"><is><t>').encode(),
          "repeat": (b"A" * 1000 + b"<!---->", 256 * 1000), "tail": b"</t></is></c></row>" + TAIL})
    # Ten million shared texts.
    xlsx(out("many-shared-strings.xlsx"),
         {"data": sheet_xml(HEADER_ROW + row2)},
         {"data": f'<?xml version="1.0"?><sst xmlns="{SHEET_NS}">'.encode(),
          "repeat": (b"<si><t>x</t></si>" * 1000, 10000), "tail": b"</sst>"})
    # Ten million elements, each inside the one before.
    xlsx(out("deep-nesting.xlsx"),
         {"data": HEAD + (HEADER_ROW + '<row r="2"><c r="A2">').encode(),
          "repeat": (b"<x>" * 1000, 10000), "tail": b"</c></row>" + TAIL})
    # A row with a price repeated a thousand million times.
    ods(out("repeated-rows.ods"),
        {"data": ODS_HEAD + (ods_row("Kód", "Cena") +
                             '<table:table-row table:number-rows-repeated="1000000000">'
                             '<table:table-cell office:value-type="string"><text:p>1</text:p>'
                             '</table:table-cell><table:table-cell office:value-type="float" '
                             'office:value="10"><text:p>10</text:p></table:table-cell>'
                             "</table:table-row>").encode() + ODS_TAIL})
    # A thousand million spaces in one cell, a thousand at a time.
    ods(out("multiplied-spaces.ods"),
        {"data": ODS_HEAD + (ods_row("Kód", "Cena") + "<table:table-row><table:table-cell>"
                             "<text:p>").encode(),
         "repeat": (b'<text:s text:c="1000"/>' * 1000, 1000),
         "tail": b"</text:p></table:table-cell></table:table-row>" + ODS_TAIL})
    # A sheet whose stored checksum is not that of its bytes.
    xlsx(out("crc-mismatch.xlsx"), {"data": sheet_xml(HEADER_ROW + row2)}, sheet_crc=12345)
    # Dates outside the calendar on rows 3 and 4.
    xlsx(out("dates-out-of-range.xlsx"),
         {"data": sheet_xml(HEADER_ROW + row2 +
                            '<row r="3"><c r="A3" s="1"><v>10000000000</v></c></row>'
                            '<row r="4"><c r="A4" s="1"><v>-1</v></c></row>')},
         styles=DATE_STYLES)
    # A formula whose value was never stored, on sheet row 3.
    xlsx(out("formula-without-value.xlsx"),
         {"data": sheet_xml(HEADER_ROW + row2 + f'<row r="3">{inline("A3", "2")}'
                            '<c r="B3"><f>B2*2</f></c></row>')})
    ods(out("formula-without-value.ods"),
        {"data": ODS_HEAD + (ods_row("Kód", "Cena") + ods_row("1", "10") +
                             '<table:table-row><table:table-cell office:value-type="string">'
                             "<text:p>2</text:p></table:table-cell>"
                             '<table:table-cell table:formula="of:=[.B2]*2"/>'
                             "</table:table-row>").encode() + ODS_TAIL})

    with open(out("utf16.csv"), "wb") as f:
        f.write("Kód\tNázev\tCena\r\n1\tMáslo; čerstvé\t14,95\r\n2\tŽluťoučký kůň\t1 299,00\r\n"
                .encode("utf-16"))
    with open(out("ctrl-z.csv"), "wb") as f:
        f.write(b"K\xf3d;Cena\r\n1;10\r\n2;2\x1a0\r\n3;30\r\n")
    for name, data in (("empty.csv", b""), ("header-only.csv", b"K\xc3\xb3d;Cena\r\n"),
                       ("bom-only.csv", b"\xef\xbb\xbf")):
        with open(out(name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
