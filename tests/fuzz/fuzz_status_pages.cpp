// libFuzzer harness for the decoders of the box's page replies: the status
// readout's texts, infoframe dumps, Dolby Vision and HDR mastering pages, the
// records start-up loads, and the settings bytes the refresh decodes. Byte 0
// is the active-input index (signed); the rest is cut into 64-byte reply
// areas, the last one padded with zeros as a short read leaves it. Every
// result is held to what the decoders promise.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "mainwindow/page_texts.h"
#include "mainwindow/record_decoders.h"
#include "mainwindow/settings_decoders.h"
#include "mainwindow/status_decoders.h"
#include "mainwindow/vocabularies.h"

namespace {

void Check(bool promise) {
    if (!promise)
        __builtin_trap();
}

// A reply text: Latin-1 up to its first zero byte, at most `most` characters.
void CheckText(const QString& text, size_t most) {
    Check(static_cast<size_t>(text.size()) <= most);
    for (const QChar c : text)
        Check(c.unicode() != 0 && c.unicode() <= 0xFF);
}

// Read back independently of the formatter: two lower-case hex digits a byte,
// one ":" between bytes.
std::optional<std::vector<uint8_t>> Bytes(const QString& list) {
    std::vector<uint8_t> bytes;
    const QByteArray text = list.toLatin1();
    for (qsizetype i = 0; i < text.size(); i += 3) {
        if (i + 2 > text.size() || (i + 2 < text.size() && text[i + 2] != ':'))
            return std::nullopt;
        const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

// The dump is exactly the reply's bytes from byte 2 on, `count` of them.
void CheckDump(const QString& dump, const PageReply& reply, size_t count) {
    const auto bytes = Bytes(dump);
    Check(bytes && bytes->size() == count && count <= kPageReplySize - 2 &&
          std::memcmp(bytes->data(), reply.data() + 2, count) == 0);
}

void DecodeStatus(int inputIndex, const std::array<PageReply, 4>& inputs, const PageReply& page) {
    const auto texts = InputStatusTexts(inputIndex, inputs[0], inputs[1], inputs[2], inputs[3]);
    Check(texts.has_value() == (inputIndex >= 0 && inputIndex <= 3));

    CheckText(ReplyText(page, 10), kPageReplySize - 10);
    CheckText(StatusText(page), kPageReplySize - 6);
    const QString firmware = FirmwareText(page);
    CheckText(firmware, 25);
    Check(firmware.isEmpty() || firmware.startsWith(QLatin1String("FW")));
    Check(SourceInfoText(page).startsWith(QLatin1String("Source Info: ")));

    // The dump as the page's own type and version ask, and refused under another.
    const auto dump = InfoframeDump(page, page[2], page[3]);
    Check(dump.has_value());
    CheckDump(*dump, page, std::min<size_t>(page[4] + 4u, kPageReplySize - 2));
    Check(!InfoframeDump(page, page[2] ^ 1, page[3]) && !InfoframeDump(page, page[2], page[3] ^ 1));
    for (const size_t limit : {size_t(17), size_t(31)}) {
        const auto stored = InfoframeText(page, page[2], page[3], limit);
        Check(stored.has_value());
        CheckDump(*stored, page, std::min<size_t>(page[4] + 4u, limit));
    }

    const DolbyVisionView dv = DecodeDolbyVision(page);
    const size_t n = page[3] == 1 ? (page[2] & 0x1F) : 0;
    Check(dv.dump.has_value() == (n != 0));
    if (dv.dump)
        CheckDump(*dv.dump, page, n + 1);
    // Labels stay as they were only for a block of versions 2 to 7.
    Check(dv.labels.has_value() == (n == 0 || (page[7] >> 5) <= 1));

    const auto hdr = DecodeHdrMastering(page);
    Check(hdr.has_value() == (page[2] == 0x87 && page[3] == 0x01));
    if (hdr) {
        CheckDump(hdr->dump, page, std::min<size_t>(page[4] + 4u, kPageReplySize - 2));
        Check(hdr->eotf.startsWith(QLatin1String("EOTF: ")));
    }
}

void DecodeRecords(const PageReply& page) {
    DecodeOsdParamRecord(page);
    const OsdText text = DecodeOsdTextRecord(page);
    CheckText(text.text, kPageReplySize - 8);

    const MacroSettings macro = DecodeMacroRecord(page);
    for (size_t row = 0; row < macro.metric.size(); ++row)
        MacroThresholdShown(macro.metric[row], macro.threshold[row]);
    for (const ScaleGroup& group : DecodeScaleParamRecord(page)) {
        Check(group.colourSpaceIndex >= 0 && size_t(group.colourSpaceIndex) < vocab::kColourSpaceCodes.size());
        Check(group.deepColourIndex >= 0 && size_t(group.deepColourIndex) < vocab::kDeepColourCodes.size());
    }
}

// The refresh's decoders take one or two settings bytes each.
void DecodeSettings(const PageReply& reply) {
    for (size_t i = 0; i + 1 < reply.size(); ++i) {
        const uint8_t a = reply[i];
        const uint8_t b = reply[i + 1];
        ScalerCapabilityEnables(a);
        if (const auto selection = ScalerSelection(a, b))
            Check(*selection >= 0 && *selection <= 2);
        if (const auto group = EdidGroupFromSwitch(a, b))
            Check(group->checkedMode >= 1 && group->checkedMode <= 5);
        HdcpFromSwitch(a, b);
        Check(AutoSwitchOn(a).has_value() == (a <= 1));
        if (const auto box = EdidAudioBox(a))
            Check(*box >= 0 && *box <= 4);
        if (const auto preset = PresetIndex(vocab::kPreset4k60HdrCodes, a))
            Check(vocab::kPreset4k60HdrCodes[size_t(*preset)] == a);
        Check(DecibelText(a).endsWith(QLatin1String("dB")));
        Check(SecondsText(a).endsWith(QLatin1String(" secs")));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int inputIndex = static_cast<int8_t>(data[0]);
    std::vector<PageReply> pages;
    for (size_t at = 1; at < size && pages.size() < 16; at += kPageReplySize) {
        PageReply page{};
        std::memcpy(page.data(), data + at, std::min(kPageReplySize, size - at));
        pages.push_back(page);
    }
    if (pages.empty())
        pages.push_back(PageReply{});

    std::array<PageReply, 4> inputs{};
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = pages[i % pages.size()];
    for (const PageReply& page : pages) {
        DecodeStatus(inputIndex, inputs, page);
        DecodeRecords(page);
        DecodeSettings(page);
    }
    return 0;
}
