#pragma once
// The status readout's decoding of the box's status pages into label texts:
// the input and audio texts by the active input, the source name, the
// infoframe dumps, the sink's Dolby Vision capabilities and the HDR
// mastering metadata. Every reply is a whole 64-byte area.
#include <QString>

#include <optional>

#include "page_texts.h"

struct InputTexts {
    QString rx0;
    QString rx1;
    QString audio0;
    QString audio1;
};
// Pages 1 to 4 labelled by the index of the active-input box; nothing for an
// index outside its four items.
std::optional<InputTexts> InputStatusTexts(int inputIndex, const PageReply& page1, const PageReply& page2,
                                           const PageReply& page3, const PageReply& page4);

// Page 17's vendor and product names, or "No Info".
QString SourceInfoText(const PageReply& page17);

// An infoframe from reply byte 2 as a hex byte list of length + 4 bytes, cut
// at the end of the area; nothing when the type or version differs.
std::optional<QString> InfoframeDump(const PageReply& reply, uint8_t type, uint8_t version);

// The ten Dolby Vision labels; an empty text clears its label.
struct DolbyVisionLabels {
    QString version;
    QString caps2160;
    QString caps422;
    QString capsDim;
    QString green;
    QString blue;
    QString red;
    QString white;
    QString maxLum;
    QString minLum;
};
struct DolbyVisionView {
    // Nothing: the dump box keeps what it showed.
    std::optional<QString> dump;
    // Nothing: the labels keep their texts (versions 2 to 7).
    std::optional<DolbyVisionLabels> labels;
};
DolbyVisionView DecodeDolbyVision(const PageReply& page13);

struct HdrMasteringView {
    QString dump;
    QString eotf;
    QString whitePoint;
    QString maxLum;
    QString minLum;
    QString maxCll;
    QString maxFall;
    QString primary0;
    QString primary1;
    QString primary2;
    QString masterTarget;
    QString whitePointTarget;
};
// Nothing when page 20 holds no mastering infoframe: every HDR label is cleared.
std::optional<HdrMasteringView> DecodeHdrMastering(const PageReply& page20);
