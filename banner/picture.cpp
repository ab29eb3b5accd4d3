/*
 * Converts between three forms of a frame: the readable source text, a Picture of cells, and the
 * crunched image. Parsing splits the source into lines, reads the header, pairs the text rows with
 * the colour rows, and stops at the first error with its line number. Encoding and painting both
 * start from the parsed Picture, and they must agree: decoding the encoded image has to give the
 * same cells that painting writes.
 */
#include "picture.h"

#include <array>
#include <charconv>

#include "cp437.h"
#include "crunched.h"

namespace banner {

namespace {

// Decodes UTF-8 into code points; nullopt on a malformed sequence.
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string glyphs;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        int extra = 0;
        char32_t glyph = lead;
        if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3;
            glyph = lead & 0x07;
        } else if (lead >= 0xE0) {
            extra = 2;
            glyph = lead & 0x0F;
        } else if (lead >= 0xC0) {
            extra = 1;
            glyph = lead & 0x1F;
        } else if (lead >= 0x80) {
            // A continuation byte cannot start a sequence.
            return std::nullopt;
        }
        // The lead byte and its continuation bytes must all be present: a lead with extra 2 needs
        // at least 3 bytes left.
        if (text.size() - at <= static_cast<std::size_t>(extra)) return std::nullopt;
        for (int i = 1; i <= extra; ++i) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: E2 96 88 goes from 0x2 to 0x96 to 0x2588, the
            // full block.
            glyph = (glyph << 6) | (next & 0x3F);
        }
        glyphs.push_back(glyph);
        at += static_cast<std::size_t>(extra) + 1;
    }
    return glyphs;
}

// The returned lines are views into the source, which must outlive them. A final line end adds no
// empty line ("a\n" gives one line, "a\n\n" two), and a carriage return before the line end is
// dropped.
std::vector<std::string_view> splitLines(std::string_view source) {
    std::vector<std::string_view> lines;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        source.remove_prefix(end + 1);
    }
    return lines;
}

// Takes a zero-based index and reports it one-based, as editors count lines.
PictureParse failure(std::size_t lineIndex, std::string_view what) {
    return {std::nullopt, "line " + std::to_string(lineIndex + 1) + ": " + std::string(what)};
}

bool parseNumber(std::string_view text, int base, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed, so "100x" fails, as do empty text and a number too large
    // for int.
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// Reads the header up to [text], locates both sections and checks their row counts before any cell
// is built. The order matters, because the row loop indexes the two sections in parallel and
// relies on equal counts.
PictureParse parsePicture(std::string_view source) {
    const std::vector<std::string_view> lines = splitLines(source);
    Picture picture;
    // Indexed by the key's ASCII code; an empty entry means the key was not declared. Declaring a
    // key twice keeps the later attribute.
    std::array<std::optional<std::uint8_t>, 128> keys{};
    bool haveWait = false;

    std::size_t at = 0;
    for (; at < lines.size() && lines[at] != "[text]"; ++at) {
        const std::string_view line = lines[at];
        if (line.empty() || line.front() == '#') continue;
        int value = 0;
        if (line.starts_with("wait ") && parseNumber(line.substr(5), 10, value) && value >= 0) {
            picture.waitMilliseconds = value;
            haveWait = true;
        } else if (line.size() == 11 && line.starts_with("colour ") && line[8] == ' ' &&
                   line[7] > ' ' && static_cast<unsigned char>(line[7]) < 0x7F &&
                   parseNumber(line.substr(9, 2), 16, value)) {
            keys[static_cast<std::size_t>(line[7])] = static_cast<std::uint8_t>(value);
        } else {
            return failure(at, "expected \"wait MS\", \"colour K HH\", a comment or [text]");
        }
    }
    if (!haveWait) return failure(at, "no wait given");
    if (at == lines.size()) return failure(at, "no [text] section");

    // Steps over the [text] marker, so the first picture row is the line after it.
    const std::size_t textStart = ++at;
    while (at < lines.size() && lines[at] != "[colours]") ++at;
    if (at == lines.size()) return failure(at, "no [colours] section");
    const std::size_t rowCount = at - textStart;
    const std::size_t coloursStart = at + 1;
    std::size_t coloursEnd = lines.size();
    // Trailing empty lines are dropped only while there are more lines than rows, because an empty
    // colour row is valid and stands for a row that writes nothing. With two rows, the colour
    // lines "..", "", "" lose just the last one.
    while (coloursEnd > coloursStart && lines[coloursEnd - 1].empty() &&
           coloursEnd - coloursStart > rowCount) {
        --coloursEnd;  // a final line end
    }
    if (coloursEnd - coloursStart != rowCount) {
        return failure(coloursStart, "[colours] must have as many rows as [text]");
    }
    if (rowCount > static_cast<std::size_t>(screenRows)) {
        return failure(textStart, "more than 25 rows");
    }

    for (std::size_t row = 0; row < rowCount; ++row) {
        const std::size_t textLine = textStart + row;
        const std::size_t colourLine = coloursStart + row;
        const std::optional<std::u32string> glyphs = decodeUtf8(lines[textLine]);
        if (!glyphs) return failure(textLine, "not UTF-8");
        const std::string_view colours = lines[colourLine];
        // Keys are single ASCII bytes, so the byte count is the column count here; the text row is
        // measured in decoded glyphs instead.
        if (colours.size() > static_cast<std::size_t>(screenColumns)) {
            return failure(colourLine, "more than 80 columns");
        }
        std::vector<Cell> cells;
        for (std::size_t column = 0; column < glyphs->size() || column < colours.size(); ++column) {
            const char32_t glyph = column < glyphs->size() ? (*glyphs)[column] : U' ';
            // Blanks beyond the colour row are tolerated and write no cell; any other glyph there
            // would be lost, so it is an error.
            if (column >= colours.size()) {
                if (glyph != U' ') {
                    return failure(textLine, "text reaches past its colour row at column " +
                                                 std::to_string(column));
                }
                continue;
            }
            const auto key = static_cast<unsigned char>(colours[column]);
            // The range test comes first, since a byte of 0x80 or more would index past the table.
            if (key >= keys.size() || !keys[key]) {
                return failure(colourLine,
                               "unknown colour key at column " + std::to_string(column));
            }
            const std::optional<std::uint8_t> character = cp437FromGlyph(glyph);
            if (!character) {
                return failure(textLine, "no code page 437 character for the glyph at column " +
                                             std::to_string(column));
            }
            // Marked as not using default colours, to equal the cells the decoder produces.
            cells.push_back(Cell{*character, *keys[key], false});
        }
        picture.rows.push_back(std::move(cells));
    }
    return {std::move(picture), {}};
}

std::vector<std::uint8_t> encodeCrunched(const Picture& picture) {
    std::vector<std::uint8_t> image;
    // Mirrors the decoder's attribute, which starts at 0 and carries over from row to row, so a
    // code is emitted only for a part that differs. Going from 0x00 to 0x9F emits 0x0F, 0x11 and
    // the blink toggle.
    std::uint8_t attribute = 0;
    for (std::size_t row = 0; row < picture.rows.size(); ++row) {
        const std::vector<Cell>& cells = picture.rows[row];
        for (std::size_t column = 0; column < cells.size();) {
            const Cell cell = cells[column];
            const std::uint8_t wanted = cell.attribute;
            if ((wanted & 0x0F) != (attribute & 0x0F)) image.push_back(wanted & 0x0F);
            if ((wanted & 0x70) != (attribute & 0x70)) {
                image.push_back(
                    static_cast<std::uint8_t>(crunchedBackgroundFirst + ((wanted >> 4) & 7)));
            }
            if ((wanted & 0x80) != (attribute & 0x80)) image.push_back(crunchedBlinkToggle);
            attribute = wanted;

            // Runs stop at 256 because the count byte holds run - 1, at most 255.
            std::size_t run = 1;
            while (column + run < cells.size() && run < 256 && cells[column + run] == cell) ++run;
            // A blank run costs two bytes, so it pays from three blanks on: three become 0x19
            // 0x02. A character run costs three bytes and pays from four. Characters below 0x20
            // take the run form even when single, because written bare they would be read as
            // commands.
            if (cell.character == ' ' && run >= 3) {
                image.push_back(crunchedBlankRun);
                image.push_back(static_cast<std::uint8_t>(run - 1));
            } else if (run >= 4 || cell.character < crunchedFirstCharacter) {
                image.push_back(crunchedCharacterRun);
                image.push_back(static_cast<std::uint8_t>(run - 1));
                image.push_back(cell.character);
            } else {
                // Only one cell is consumed here; the rest of a short run is taken up by the next
                // passes.
                run = 1;
                image.push_back(cell.character);
            }
            column += run;
        }
        if (row + 1 < picture.rows.size()) image.push_back(crunchedNextRow);
    }
    return image;
}

// Places each row at a multiple of 80 cells and drops cells past the end of the screen, as the
// decoder does. Cells beyond a row's width are left as they were.
void paintPicture(const Picture& picture, std::span<Cell> screen) {
    for (std::size_t row = 0; row < picture.rows.size(); ++row) {
        const std::vector<Cell>& cells = picture.rows[row];
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::size_t index = row * screenColumns + column;
            if (index < screen.size()) screen[index] = cells[column];
        }
    }
}

}  // namespace banner
