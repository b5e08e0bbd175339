#pragma once
// Every combo box's items, in the order the boxes show them. A box's meaning
// lies wholly in the position of its items, so the handlers, the refresh and
// the configuration files all index into these same lists.
#include <QStringList>

#include <array>
#include <cstdint>

namespace vocab {

extern const QStringList kBaudRates;
extern const QStringList kOledMenuPages;
extern const QStringList kColourSpaces9;
// The seven-item boxes lack the two 4:2:0 entries.
extern const QStringList kColourSpaces7;
extern const QStringList kDeepColours;
extern const QStringList kScaleChoice60;
extern const QStringList kScaleChoice30;
extern const QStringList kPresets4k30;
extern const QStringList kPresets4k60;
extern const QStringList kPresets4k60Hdr;
extern const QStringList kInputs;
// Item i names EDID table i + 1.
extern const QStringList kEdidTables;
// "Follow PORT 0 EDID" first, so that index i names table i.
extern const QStringList kEdidTablesTop;
extern const QStringList kCecLogicalAddresses;
extern const QStringList kEdidAlgorithms;
extern const QStringList kEotfs;
extern const QStringList kColourPrimaries;
extern const QStringList kWhitePoints;
extern const QStringList kHdr10MacroModes;
extern const QStringList kMacroMetrics;
extern const QStringList kPictureModes;

struct ComboFill {
    const char* box;           // object name in the form
    const QStringList* items;
    int selectAfterFill;       // -1: stays on its first item
};

constexpr int kComboBoxCount = 57;
extern const std::array<ComboFill, kComboBoxCount> kComboFills;
// Start-up sets the version labels after this many fills, and the CEC and
// RS232 texts after this many.
constexpr int kFillsBeforeVersionLabels = 2;
constexpr int kFillsBeforeInitialTexts = 29;

constexpr int kMinBrightnessMetric = 1;

// Preset code per index of the three preset boxes.
extern const std::array<uint8_t, 4> kPreset4k30Codes;
extern const std::array<uint8_t, 4> kPreset4k60Codes;
extern const std::array<uint8_t, 5> kPreset4k60HdrCodes;

// Scaler codes sent per colour-space index (0 to 8) and deep-colour index (0 to 4).
extern const std::array<uint8_t, 9> kColourSpaceCodes;
extern const std::array<uint8_t, 5> kDeepColourCodes;

}  // namespace vocab

// Unknown codes show FOLLOW (index 0).
int ColorSpaceCodeToIndex(uint8_t code);
int DeepColorCodeToIndex(uint8_t code);
