/*
 * Reads scenario text line by line and writes each directive straight into a Box's state,
 * firmware, faults and timing. ApplyScenario splits each line into words and skips blank and
 * comment lines. It hands the rest to a Parser, whose apply dispatches on the first word; each
 * directive method returns an empty string on success or the refusal text. The directives that
 * write bytes share bytesAt for their offset and range checks. LoadScenarioFile reads a regular
 * file under a size limit and then applies it.
 */
#include "scenario.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "box.h"
#include "platform/hex_digit.h"
#include "platform/quoted_text.h"
#include "platform/regular_file.h"

namespace boxsim {

const char kScenarioFormat[] =
    "Scenario files: one directive a line; a line whose first word begins with\n"
    "\"#\" is a comment. Numbers are decimal; bytes and opcodes hexadecimal,\n"
    "two digits a byte, blanks optional.\n"
    "  block INDEX BYTES...          settings-block bytes from INDEX (0-61), the\n"
    "                                read-only switch bytes 3, 6, 7, 44 included\n"
    "  page PAGE OFFSET BYTES...     page data from OFFSET (0 is reply byte 2);\n"
    "                                pages 0-23 and 65\n"
    "  text PAGE OFFSET TEXT         the rest of the line as Latin-1, then a zero\n"
    "  edid NAME OFFSET BYTES...     NAME: tx0, tx1 (the sinks), rx0, rx1 (what the\n"
    "                                box presents outside custom mode; in custom\n"
    "                                mode an input presents its table),\n"
    "                                table1 ... table100\n"
    "  edid NAME checksums           recompute both block checksums\n"
    "  pcb VALUE                     PCB revision\n"
    "  busy READS                    settings reads that report busy after B4\n"
    "  delay leave|boot|app MS       restart timing: on the bus after the request,\n"
    "                                then off it until the bootloader or the\n"
    "                                application runs (a large boot delay is the\n"
    "                                slow return from boot mode)\n"
    "  fault [read|write|boot] OP[:OPERAND] KIND [COUNT]\n"
    "                                KIND: noanswer, short (one byte less),\n"
    "                                short=N, wrongecho, failwrite; OPERAND is\n"
    "                                request byte 3 (a page); boot: bootloader\n"
    "                                command byte; COUNT requests (default all)\n"
    "  fault queuecheck [COUNT]      failing receive-queue checks (in-process)\n"
    "  fault open [COUNT]            refused opens\n"
    "  start bootloader              the box starts in its bootloader\n"
    "What a scenario sets is also what a factory reset brings back.\n";

namespace {

// words holds the line split on blanks. text keeps the line as read, minus a trailing carriage
// return, so that the text directive can recover the inner spacing.
struct Line {
    std::vector<std::string> words;
    std::string text;  // the raw line, for "text"
};

// Only plain decimal digits pass, so signs, blanks and empty words fail. The limit of nine digits
// keeps std::stol inside a 32-bit long, so it cannot throw; "1000000000" is refused by its length
// before the range check.
bool ParseNumber(const std::string& word, long max, long* value) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *value = std::stol(word);
    return *value <= max;
}

// All words from `from` on are joined before the digits are paired, so blanks may fall anywhere:
// "1 2AB" becomes "12AB" and yields 0x12, 0xAB. An odd digit count or a non-hex character fails,
// and callers discard any bytes already appended.
bool ParseHex(const std::vector<std::string>& words, size_t from, std::vector<uint8_t>* bytes) {
    std::string digits;
    for (size_t i = from; i < words.size(); ++i) digits += words[i];
    if (digits.empty() || digits.size() % 2 != 0) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int high = platform::HexDigitValue(digits[i]);
        const int low = platform::HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes->push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// Exactly one byte is accepted: "E1" gives 0xE1, "E" fails on its odd length and "E1F0" on its
// byte count.
bool ParseOneHexByte(const std::string& word, uint8_t* value) {
    std::vector<uint8_t> bytes;
    if (!ParseHex({word}, 0, &bytes) || bytes.size() != 1) return false;
    *value = bytes[0];
    return true;
}

// A word of the file in an error message: the file is anybody's, the
// message goes to a terminal. A prefix finds it in the file; a whole
// 4 MiB word would flood the terminal.
std::string Quoted(const std::string& word) {
    return platform::QuotedText(word, kQuotedWordBytes);
}

// The words from `from` on, one blank apart.
std::string WordsFrom(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) text += (i == from ? "" : " ") + words[i];
    return text;
}

// Why a line is refused, with what it has in place of what is wanted.
std::string Refused(const std::string& why, const std::string& given) {
    return given.empty() ? why : why + ", not " + Quoted(given);
}

// The first word of bytes that holds no hex digit pair, else all of them:
// their digits do not pair up.
std::string BadHex(const std::vector<std::string>& words, size_t from) {
    for (size_t i = from; i < words.size(); ++i)
        for (const char c : words[i])
            if (platform::HexDigitValue(c) < 0) return words[i];
    return WordsFrom(words, from);
}

// Holds the Box without owning it. Each directive writes into the box at once, so the lines before
// a refused one stay applied.
class Parser {
public:
    explicit Parser(Box* box) : box_(box) {}
    // Empty when the line is good, else why not.
    std::string apply(const Line& line);

private:
    // `what` names the area in a refusal: "block", "page 13", "edid rx0".
    std::string bytesAt(uint8_t* area, size_t areaSize, const Line& line, size_t offsetWord,
                        const std::string& what);
    std::string block(const Line& line);
    std::string page(const Line& line);
    std::string text(const Line& line);
    std::string edid(const Line& line);
    std::string fault(const Line& line);
    std::string delay(const Line& line);
    Edid* edidNamed(const std::string& name);

    Box* box_;
};

// ApplyScenario passes only lines with at least one word, so words[0] exists. Directives with
// their own method are tried first; pcb, busy and start are handled inline.
std::string Parser::apply(const Line& line) {
    const std::string& key = line.words[0];
    const size_t n = line.words.size();
    long value = 0;
    if (key == "block") return block(line);
    if (key == "page") return page(line);
    if (key == "text") return text(line);
    if (key == "edid") return edid(line);
    if (key == "fault") return fault(line);
    if (key == "delay") return delay(line);
    if (key == "pcb") {
        if (n != 2 || !ParseNumber(line.words[1], 255, &value))
            return Refused("pcb wants a value 0-255", WordsFrom(line.words, 1));
        box_->state().pcbRevision = static_cast<uint8_t>(value);
        return {};
    }
    if (key == "busy") {
        if (n != 2 || !ParseNumber(line.words[1], 100000, &value))
            return Refused("busy wants a count 0-100000", WordsFrom(line.words, 1));
        box_->firmware().setBusyReadsAfterPrepare(static_cast<int>(value));
        return {};
    }
    if (key == "start") {
        if (n != 2 || line.words[1] != "bootloader")
            return Refused("start wants \"bootloader\"", WordsFrom(line.words, 1));
        box_->runBootloader();
        return {};
    }
    return "unknown directive " + Quoted(key);
}

// Parses the offset and the bytes from word offsetWord on and copies them into area; nothing is
// written unless every check passes. For a 256-byte area, offset 250 with 8 bytes reaches 258 and
// is refused, while offset 248 with 8 bytes fits exactly.
std::string Parser::bytesAt(uint8_t* area, size_t areaSize, const Line& line, size_t offsetWord,
                            const std::string& what) {
    const auto& w = line.words;
    const std::string offsets = "0-" + std::to_string(areaSize - 1);
    long offset = 0;
    if (w.size() <= offsetWord) return what + " wants an offset " + offsets + " and bytes";
    if (!ParseNumber(w[offsetWord], static_cast<long>(areaSize) - 1, &offset))
        return Refused(what + " offset must be " + offsets, w[offsetWord]);
    if (w.size() == offsetWord + 1) return what + " wants bytes after offset " + std::to_string(offset);
    std::vector<uint8_t> bytes;
    if (!ParseHex(w, offsetWord + 1, &bytes))
        return Refused(what + " bytes must be hex pairs", BadHex(w, offsetWord + 1));
    if (static_cast<size_t>(offset) + bytes.size() > areaSize)
        return what + ": " + std::to_string(bytes.size()) + " bytes from offset " + std::to_string(offset) +
               " run past the end (" + std::to_string(areaSize) + " bytes)";
    std::copy(bytes.begin(), bytes.end(), area + offset);
    return {};
}

std::string Parser::block(const Line& line) {
    return bytesAt(box_->state().block.data(), kBlockSize, line, 1, "block");
}

// ParseNumber bounds the number by kMacroPage, and IsPage then refuses the numbers in between that
// are not pages. The page array is indexed directly by the page number.
std::string Parser::page(const Line& line) {
    long number = 0;
    if (line.words.size() < 2) return "page wants a page number, an offset and bytes";
    if (!ParseNumber(line.words[1], kMacroPage, &number) || !IsPage(static_cast<unsigned>(number)))
        return Refused("page number must be 0-23 or 65", line.words[1]);
    return bytesAt(box_->state().pages[static_cast<size_t>(number)].data(), kPageDataSize, line, 2,
                   "page " + std::to_string(number));
}

// Writes the rest of the line as raw bytes followed by a zero. The word checks run first, for
// their messages; the text itself is then taken from the raw line so that inner and trailing
// blanks survive.
std::string Parser::text(const Line& line) {
    const auto& w = line.words;
    long number = 0;
    long offset = 0;
    if (w.size() < 2) return "text wants a page number, an offset and text";
    if (!ParseNumber(w[1], kMacroPage, &number) || !IsPage(static_cast<unsigned>(number)))
        return Refused("text page number must be 0-23 or 65", w[1]);
    const std::string what = "text " + std::to_string(number);
    const std::string offsets = "0-" + std::to_string(kPageDataSize - 1);
    if (w.size() < 3) return what + " wants an offset " + offsets + " and text";
    if (!ParseNumber(w[2], kPageDataSize - 1, &offset)) return Refused(what + " offset must be " + offsets, w[2]);
    if (w.size() < 4) return what + " wants text after offset " + std::to_string(offset);
    // The text starts after the third word and its blanks.
    std::istringstream in(line.text);
    std::string word;
    for (int i = 0; i < 3; ++i) in >> word;
    in >> std::ws;
    std::string rest;
    std::getline(in, rest);
    // The terminating zero needs room too: at offset kPageDataSize-1 even one character is
    // refused, because offset + 1 + 1 exceeds the page.
    if (static_cast<size_t>(offset) + rest.size() + 1 > kPageDataSize)
        return what + ": " + std::to_string(rest.size()) + " characters and a zero from offset " +
               std::to_string(offset) + " run past the end (" + std::to_string(kPageDataSize) + " bytes)";
    PageData& data = box_->state().pages[static_cast<size_t>(number)];
    std::copy(rest.begin(), rest.end(), data.begin() + offset);
    data[static_cast<size_t>(offset) + rest.size()] = 0;
    return {};
}

// Maps a name to the box's EDID storage, or to null. For "tableN", N runs from 1 to kCustomTables
// and is stored at index N-1, so table1 is tables[0]; "table0", "table" and "table+5" give null.
Edid* Parser::edidNamed(const std::string& name) {
    BoxState& s = box_->state();
    if (name == "tx0") return &s.sinkEdid[0];
    if (name == "tx1") return &s.sinkEdid[1];
    if (name == "rx0") return &s.presentedEdid[0];
    if (name == "rx1") return &s.presentedEdid[1];
    long table = 0;
    if (name.rfind("table", 0) == 0 && ParseNumber(name.substr(5), kCustomTables, &table) &&
        table >= 1)
        return &s.tables[static_cast<size_t>(table - 1)];
    return nullptr;
}

std::string Parser::edid(const Line& line) {
    const auto& w = line.words;
    Edid* target = w.size() >= 2 ? edidNamed(w[1]) : nullptr;
    if (!target) return Refused("edid wants tx0, tx1, rx0, rx1 or table1-table100", w.size() >= 2 ? w[1] : "");
    const std::string what = "edid " + w[1];
    if (w.size() == 2) return what + " wants checksums, or an offset 0-255 and bytes";
    // "checksums" is matched before any offset is parsed, so it must stand alone in its place. Any
    // other word there goes to bytesAt as an offset.
    if (w[2] == "checksums") {
        if (w.size() > 3) return Refused(what + " checksums wants nothing after it", WordsFrom(w, 3));
        FixEdidChecksums(target);
        return {};
    }
    return bytesAt(target->data(), kEdidSize, line, 2, what);
}

// The queuecheck and open forms take only an optional count, and that count may be 0. Every other
// line builds one Fault from an optional read, write or boot word, an opcode with an optional
// operand, a kind and an optional count. When no count is given, -1 is stored.
std::string Parser::fault(const Line& line) {
    const auto& w = line.words;
    long count = -1;
    if (w.size() >= 2 && (w[1] == "queuecheck" || w[1] == "open")) {
        if (w.size() > 3 || (w.size() == 3 && !ParseNumber(w[2], 1000000, &count)))
            return Refused("fault " + w[1] + " wants at most a count", WordsFrom(w, 2));
        if (w[1] == "open") box_->faults().setOpenFailures(static_cast<int>(count));
        else box_->faults().setQueueCheckFailures(static_cast<int>(count));
        return {};
    }
    Fault fault;
    size_t i = 1;
    std::string what = "fault";
    // read sets direction 0x11 and write sets 0x10, the first request bytes the host uses for
    // reads and writes. boot marks a bootloader command and leaves direction as Fault initialises
    // it.
    if (i < w.size() && (w[i] == "read" || w[i] == "write" || w[i] == "boot")) {
        if (w[i] == "boot") fault.target.bootloader = true;
        else fault.target.direction = w[i] == "read" ? 0x11 : 0x10;
        what += " " + w[i];
        ++i;
    }
    if (i == w.size()) return what + " wants an opcode and a kind";
    const std::string& op = w[i];
    if (i + 1 == w.size()) return what + " wants a kind after opcode " + Quoted(op);
    // The kind follows the opcode at i+1 and an optional count at i+2, so any word at i+3 or
    // beyond is refused.
    if (i + 3 < w.size()) return Refused(what + " wants at most a count after the kind", WordsFrom(w, i + 2));
    // Without a colon, substr(0, npos) is the whole word, so both "E1" and "E1:0D" parse their
    // opcode here; only the second sets an operand.
    const size_t colon = op.find(':');
    uint8_t byte = 0;
    if (!ParseOneHexByte(op.substr(0, colon), &byte)) return Refused(what + " opcode must be one hex byte", op);
    fault.target.opcode = byte;
    if (colon != std::string::npos) {
        if (fault.target.bootloader) return Refused(what + " wants an opcode without operand", op);
        if (!ParseOneHexByte(op.substr(colon + 1), &byte)) return Refused(what + " operand must be one hex byte", op);
        fault.target.operand = byte;
    }
    std::string kind = w[i + 1];
    long length = 0;
    // "short=3" stores 3 in shortLength and is then looked up as plain "short". A plain "short"
    // leaves shortLength at 0.
    if (kind.rfind("short=", 0) == 0) {
        if (!ParseNumber(kind.substr(6), 1000, &length) || length == 0)
            return Refused(what + " short=N wants N 1-1000", kind);
        kind = "short";
    }
    if (!FaultKindNamed(kind, &fault.kind)) return "unknown fault kind " + Quoted(kind);
    fault.shortLength = static_cast<size_t>(length);
    // Unlike the queuecheck and open forms, a count of 0 is refused here.
    if (i + 3 == w.size() && (!ParseNumber(w[i + 2], 1000000, &count) || count == 0))
        return Refused(what + " count must be 1-1000000", w[i + 2]);
    fault.remaining = static_cast<int>(count);
    box_->faults().add(fault);
    return {};
}

// The milliseconds are checked before the name, so "delay foo x" is refused for its number and
// "delay foo 5" for its name.
std::string Parser::delay(const Line& line) {
    long ms = 0;
    const auto& w = line.words;
    if (w.size() != 3) return Refused("delay wants leave|boot|app and ms", WordsFrom(w, 1));
    if (!ParseNumber(w[2], 600000, &ms)) return Refused("delay ms must be 0-600000", w[2]);
    Timing& t = box_->timing();
    if (w[1] == "leave") t.leaveAfterMs = static_cast<uint32_t>(ms);
    else if (w[1] == "boot") t.bootReturnMs = static_cast<uint32_t>(ms);
    else if (w[1] == "app") t.appReturnMs = static_cast<uint32_t>(ms);
    else return Refused("delay wants leave, boot or app", w[1]);
    return {};
}

}  // namespace

// Lines are numbered from 1 for the error. A refused line stops the run with the earlier lines
// already applied, and the factory snapshot is taken only when every line has been applied.
bool ApplyScenario(const std::string& text, Box* box, std::string* error) {
    Parser parser(box);
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Removes the carriage return of CRLF files, so it cannot end up in the last word or in a
        // text directive's text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line;
        line.text = raw;
        std::istringstream words(raw);
        for (std::string w; words >> w;) line.words.push_back(w);
        // A line whose first word starts with # is a comment, so "#x" and "# x" both count, while
        // a # after another word does not.
        if (line.words.empty() || line.words[0][0] == '#') continue;
        const std::string why = parser.apply(line);
        if (!why.empty()) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    // Saving the applied state as the factory state makes a factory reset bring back the scenario,
    // not the bare demo state.
    box->firmware().snapshotFactory();
    return true;
}

// Reports kNotRegularFile or EISDIR as "not a regular file" and any other open error through
// strerror. It then reads the file in 64 KiB chunks and applies it, closing the descriptor on
// every path out.
bool LoadScenarioFile(const std::string& path, Box* box, std::string* error) {
    int why = 0;
    const int fd = platform::OpenRegularFileForReading(path.c_str(), &why);
    if (fd < 0) {
        *error = why == platform::kNotRegularFile || why == EISDIR
                     ? "not a regular file"
                     : std::string("cannot read it: ") + std::strerror(why);
        return false;
    }
    // Read to a limit all the same: the file may grow while it is read.
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried, not reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *error = std::string("cannot read it: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0) break;
        // The check comes before the append, so text never exceeds kMaxScenarioBytes. With 4 << 20
        // the message reads "larger than 4 MiB".
        if (text.size() + static_cast<size_t>(got) > kMaxScenarioBytes) {
            *error = "larger than " + std::to_string(kMaxScenarioBytes >> 20) + " MiB, not a scenario";
            close(fd);
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return ApplyScenario(text, box, error);
}

}  // namespace boxsim
