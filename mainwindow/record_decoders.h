#pragma once
// The records start-up loads into the controls, decoded from their page
// replies (record byte i is reply byte i + 2) into the values the controls get.
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

#include "page_texts.h"

constexpr size_t kPageRecordStart = 2;

// The record's first N bytes as the page holds them.
template <size_t N>
std::array<uint8_t, N> PageRecordBytes(const PageReply& reply)
{
    static_assert(kPageRecordStart + N <= kPageReplySize);
    std::array<uint8_t, N> record;
    std::copy_n(reply.begin() + kPageRecordStart, N, record.begin());
    return record;
}

struct OsdParams {
    bool enabled = false;
    bool maskEnabled = false;
    int maskRate = 0;
    int colorFg = 0;
    int colorBg = 0;
    int colorBgRate = 0;
    // Bit k of the capture byte: source name, video, video infoframe, HDR,
    // HDR infoframe, audio, HDR source, video RX/TX.
    std::array<bool, 8> capture{};
    int fadeValue = 0;
    int maskGrayScale = 0;
    bool ignoreMetadata = false;
    int locX = 0;
    int locY = 0;
    int maskX0 = 0;
    int maskY0 = 0;
    int maskX1 = 0;
    int maskY1 = 0;
};
OsdParams DecodeOsdParamRecord(const PageReply& reply);

struct OsdText {
    bool show = false;
    QString text;
};
OsdText DecodeOsdTextRecord(const PageReply& reply);

struct MacroSettings {
    bool enabled = false;
    bool sendOnEverySync = false;
    int hdr10Mode = 0;
    std::array<bool, 7> ruleEnabled{};
    std::array<int, 6> metric{};
    std::array<uint16_t, 6> threshold{};
    std::array<int, 7> pictureMode{};  // rules 0 to 5, then the else rule
    int syncDelay = 0;
    std::array<int, 10> contentPictureMode{};
};
MacroSettings DecodeMacroRecord(const PageReply& reply);
// What a threshold spin box shows: "Min Brightness" counts in 0.0001 steps.
double MacroThresholdShown(int metricIndex, uint16_t threshold);

struct ScaleGroup {
    bool enabled = false;
    int scaleChoice = 0;
    int colourSpaceIndex = 0;
    int deepColourIndex = 0;
};
// Groups 4k60, 4k30, 1080p60, 1080p30.
std::array<ScaleGroup, 4> DecodeScaleParamRecord(const PageReply& reply);
